#!/usr/bin/env bash
# Data flows one way: a layer includes itself and the layers below it, never one above.
#   core -> models -> realtime -> platform -> utils -> services -> data -> flows -> widgets
#        -> screens -> entry
# The build refuses such an include as well (src/app/CMakeLists.txt); this also reads the files
# that only the other system builds, and lists every offending include at once. Fails when there
# is one.
set -euo pipefail
src="${1:?source folder of the app}"
layers=(core models realtime platform utils services data flows widgets screens entry)
status=0
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
  folder=${layers[i]}
  [ -d "$src/$folder" ] || continue
  above=$(IFS='|'; echo "${layers[*]:i+1}")
  if grep -rnE "#include \"($above)/" "$src/$folder"; then status=1; fi
done
exit $status
