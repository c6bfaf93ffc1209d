#!/bin/sh
# The installed program keeps its data folder beside itself under /opt/relavo.
exec /opt/relavo/Relavo "$@"
