#!/usr/bin/env bash
# Checks that the Windows zip, or the folder the installer filled, holds every DLL that its
# programs and plugins import, apart from those Windows itself provides (API sets, and the DLLs in
# Wine's system folder), that its binaries are stripped, that the program in it is a window program,
# and that it states the licences of what it ships.
# Usage: check-package.sh <zip or folder> <objdump>; WINEPREFIX names the Wine prefix.
set -euo pipefail
package=$1 objdump=$2
system="$WINEPREFIX/drive_c/windows/system32"
[ -d "$system" ] || { echo "no Wine system folder at $system"; exit 1; }
if [ -d "$package" ]; then
  unpacked=$package
else
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  (cd "$unpacked" && cmake -E tar xf "$package")
fi

shipped=$(find "$unpacked" -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')
missing=0 checked=0
while IFS= read -r -d '' binary; do
  checked=$((checked + 1))
  if "$objdump" -h "$binary" | grep -q ' \.debug_'; then
    echo "${binary#"$unpacked"/} still carries debugging information"
    missing=1
  fi
  for dll in $("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]'); do
    grep -qxF "$dll" <<<"$shipped" && continue
    # API sets are names the Windows loader maps onto its own DLLs.
    [[ $dll == api-ms-win-* || $dll == ext-ms-win-* ]] && continue
    [ -n "$(find "$system" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
    echo "${binary#"$unpacked"/} imports $dll, which the package lacks"
    missing=1
  done
done < <(find "$unpacked" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$checked" -gt 0 ] || { echo "the package holds no program"; exit 1; }
program=$(find "$unpacked" -iname quillmark.exe -print -quit)
[ -n "$program" ] || { echo "no quillmark.exe"; exit 1; }
# A window program: Windows opens no console for it.
"$objdump" -p "$program" | grep '^Subsystem.*(Windows GUI)' >/dev/null || { echo "quillmark.exe is not a GUI program"; exit 1; }
[ -f "$(dirname "$program")/quillmark-texts.jar" ] ||
  { echo "no quillmark-texts.jar beside quillmark.exe"; exit 1; }
[ -f "$(dirname "$program")/java-runtime/bin/java.exe" ] ||
  { echo "no Java runtime beside quillmark.exe"; exit 1; }
[ -n "$(find "$unpacked" -ipath '*/platforms/qwindows.dll' -print -quit)" ] ||
  { echo "no platform plugin"; exit 1; }
# Each licence file, with a phrase that shows it is the right text.
while read -r name phrase; do
  file=$(find "$unpacked" -ipath "*/licenses/$name" -print -quit)
  if [ -z "$file" ] || ! grep -qF "$phrase" "$file"; then
    echo "no licenses/$name saying \"$phrase\""
    missing=1
  fi
done <<'EOF'
README.txt qtbase-everywhere-src-
Quillmark.txt is freeware
LGPL-3.txt GNU LESSER GENERAL PUBLIC LICENSE
GPL-3.txt GNU GENERAL PUBLIC LICENSE
Qt.txt The Qt Company
PCRE2.txt University of Cambridge
GCC-runtime.txt GCC RUNTIME LIBRARY EXCEPTION
mingw-w64.txt winpthreads
java-runtime/java.base/LICENSE "CLASSPATH" EXCEPTION TO THE GPL
java-runtime/java.base/ASSEMBLY_EXCEPTION OPENJDK ASSEMBLY EXCEPTION
EOF
exit "$missing"
