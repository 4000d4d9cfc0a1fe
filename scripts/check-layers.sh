#!/usr/bin/env bash
# Fails, naming the file and the line, on an include that runs from a lower layer
# of src/ into a higher one. The layers from the bottom; a folder may include its
# own headers and those of the layers below it. Checks the project's src/, or the
# src/ folder of the tree named.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(palette rom_image patch_file platform rom preview ui app
  frontends/headless frontends/web frontends/sdl frontends/sdl/live_preview frontends/sdl/preview
  programs)

# The layer of a path below src/: the longest listed folder it lies in.
layer_of() {
  local path=$1 best=-1 i
  for i in "${!layers[@]}"; do
    case "$path/" in "${layers[$i]}"/*)
      if [ "$best" -lt 0 ] || [ "${#layers[$i]}" -gt "${#layers[$best]}" ]; then best=$i; fi ;;
    esac
  done
  echo "$best"
}

status=0
while IFS=: read -r file line text; do
  included=${text#*\"}
  included=${included%%\"*}
  [[ "$included" == */* ]] || continue  # a header beside the file
  from=$(layer_of "${file#src/}")
  to=$(layer_of "$included")
  if [ "$from" -lt 0 ]; then
    echo "$file: not in a layer; add its folder to scripts/check-layers.sh" >&2
    status=1
  elif [ "$to" -gt "$from" ]; then
    echo "$file:$line: includes \"$included\" from ${layers[$to]}, a layer above ${layers[$from]}" >&2
    status=1
  fi
done < <(grep -rnE '^\s*#\s*include\s+"' src --include='*.cpp' --include='*.h')
[ "$status" -eq 0 ] && echo "layers: no include runs upwards"
exit "$status"
