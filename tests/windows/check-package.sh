#!/usr/bin/env bash
# Checks that the Windows zip holds every DLL that its programs and plugins import, apart from
# those Windows itself provides (API sets, and the DLLs in Wine's system folder), and that the
# program in it is a window program.
# Usage: check-package.sh <zip> <objdump>; WINEPREFIX names the Wine prefix.
set -euo pipefail
zip=$1 objdump=$2
system="$WINEPREFIX/drive_c/windows/system32"
[ -d "$system" ] || { echo "no Wine system folder at $system"; exit 1; }
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

shipped=$(find "$unpacked" -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')
missing=0 checked=0
while IFS= read -r -d '' binary; do
  checked=$((checked + 1))
  for dll in $("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
    grep -qxF "$dll" <<<"$shipped" && continue
    # API sets are names the Windows loader maps onto its own DLLs.
    [[ $dll == api-ms-win-* || $dll == ext-ms-win-* ]] && continue
    [ -n "$(find "$system" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    echo "${binary#"$unpacked"/} imports $dll, which the zip lacks"
    missing=1
  done
done < <(find "$unpacked" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$checked" -gt 0 ] || { echo "the zip holds no program"; exit 1; }
program=$(find "$unpacked" -iname quillmark.exe -print -quit)
[ -n "$program" ] || { echo "no quillmark.exe"; exit 1; }
# A window program: Windows opens no console for it.
"$objdump" -p "$program" | grep '^Subsystem.*(Windows GUI)' >/dev/null || { echo "quillmark.exe is not a GUI program"; exit 1; }
[ -n "$(find "$unpacked" -ipath '*/platforms/qwindows.dll' -print -quit)" ] ||
  { echo "no platform plugin"; exit 1; }
exit "$missing"
