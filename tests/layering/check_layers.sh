#!/usr/bin/env bash
# Data flows one way (platform -> services -> holders -> flows -> screens): a lower layer never includes
# a higher one. Prints every offending include and fails when there is one.
set -euo pipefail
src="${1:?source folder of the app}"
status=0
check() { # <folders that must not include> <pattern of forbidden includes>
  local folders=$1 pattern=$2
  for folder in $folders; do
    [ -d "$src/$folder" ] || continue
    if grep -rnE "#include \"($pattern)/" "$src/$folder"; then status=1; fi
  done
}
check "services data platform realtime models utils core" "flows|screens|widgets|entry"
check "flows" "screens|widgets|entry"
check "widgets" "screens|entry"
check "services" "data/providers"
exit $status
