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
# Files kept beside their header in a lower folder but built into a higher layer's library
# (src/app/CMakeLists.txt says which).
built_higher=(core/app_context.cpp)

status=0
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
  folder=${layers[i]}
  [ -d "$src/$folder" ] || continue
  above=$(IFS='|'; echo "${layers[*]:i+1}")
  while IFS= read -r hit; do
    file=${hit%%:*}
    skip=0
    for higher in "${built_higher[@]}"; do
      [ "$file" = "$src/$higher" ] && skip=1
    done
    [ $skip = 1 ] && continue
    echo "$hit"
    status=1
  done < <(grep -rnE "#include \"($above)/" "$src/$folder" || true)
done
exit $status
