#!/usr/bin/env bash
# The installer as a Windows user meets it, in a Wine prefix made for it alone: what the installer
# and its uninstaller leave behind can then be told from everything else. One step per call; the
# steps share the state folder and run in this order: install, then any of shortcut, window, parse
# and payload, then uninstall.
# Usage: installer-test.sh <state folder> install <setup.exe> <version>
#        installer-test.sh <state folder> shortcut <shortcut-info.exe>
#        installer-test.sh <state folder> window <screenshot.png>
#        installer-test.sh <state folder> parse <plugin folder> <java folder> <Qt DLL folder>
#        installer-test.sh <state folder> payload <objdump>
#        installer-test.sh <state folder> uninstall
# The display is $DISPLAY.
set -euo pipefail
state=$1 step=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$state/prefix
# No Mono or Gecko to offer, and no menu entries written into the host's own desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
log=$state/wine.log
caption="Quillmark 1.0 (Based on Stanford-Parser 2010)"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmark'

fail() {
  echo "$*"
  if [ -s "$log" ]; then
    echo "--- the end of Wine's log:"
    tail -n 20 "$log"
  fi
  exit 1
}
# Wine's service processes must not hold the test's output open, so nothing of Wine's goes there.
quiet_wine() { wine "$@" </dev/null >>"$log" 2>&1; }
# What a Windows program prints, without its CRs. Now and then Wine fails to start a program at
# all ("failed to map the shared user data"), so a program that failed is started once more.
output_of() {
  wine "$@" </dev/null >"$state/output" 2>>"$log" ||
    wine "$@" </dev/null >"$state/output" 2>>"$log" || return 1
  tr -d '\r' <"$state/output"
}
unix_path() { output_of winepath -u "$1"; }
windows_path() { output_of winepath -w "$1"; }
# Every path in the prefix's drive C:, except the temporary folders: the uninstaller runs from a
# copy of itself there, which removes itself but leaves its empty folder. Also except the INF
# caches that Wine's own device set-up writes whenever it gets round to it, on a busy machine
# while the installer runs. And except the record of finished texts, its lock and the notes of
# runs that the installed program's run adds to the user's data folder, which are the user's and
# stay.
snapshot() {
  (cd "$WINEPREFIX/drive_c" &&
    find . | grep -Ev '^\./users/[^/]+/(AppData/Local/)?Temp/|^\./windows/inf/[^/]*\.pnf$' |
    grep -Ev '^\./users/[^/]+/AppData/Local/Quillmark/(finished-texts(\.lock|\.kept)?|runs(/.*)?)$' | sort)
}

if [ "$step" = install ]; then
  setup=$1 version=$2
  [ ! -d "$WINEPREFIX" ] || wineserver -k 2>/dev/null || true
  rm -rf "$state"
  mkdir -p "$state"
  grep -aq 'level="asInvoker"' "$setup" || fail "the installer asks for an administrator"
  wineboot -i </dev/null >>"$log" 2>&1 || fail "no fresh Wine prefix"
  quiet_wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f ||
    fail "Wine's crash dialog cannot be turned off"
  local_app_data=$(output_of cmd /c echo %LOCALAPPDATA%) || fail "Wine cannot tell %LOCALAPPDATA%"
  app_data=$(output_of cmd /c echo %APPDATA%) || fail "Wine cannot tell %APPDATA%"
  echo "$local_app_data" >"$state/local-app-data"
  echo "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Quillmark.lnk" >"$state/shortcut-path"
  # The user set up the parser before installing, as the README says.
  data=$(unix_path "$local_app_data\\Quillmark") || fail "no Unix path for $local_app_data"
  mkdir -p "$data"
  echo "archive" >"$data/stanford-parser.jar"
  echo "model" >"$data/english.ser.gz"
  wineserver -w
  snapshot >"$state/before"
  reg_before=$(cat "$WINEPREFIX"/*.reg | grep -ci quillmark || true)

  quiet_wine "$setup" /S || fail "the silent install failed"
  wineserver -w
  program=$(unix_path "$local_app_data\\Programs\\Quillmark") || fail "no Unix path for the program"
  [ -f "$program/quillmark.exe" ] || fail "no quillmark.exe in $program"
  [ -f "$program/quillmark-texts.jar" ] || fail "no quillmark-texts.jar in $program"
  [ -f "$program/licenses/README.txt" ] || fail "no licences in $program"
  output_of reg query "$uninstall_key" /v DisplayVersion | grep -q "REG_SZ *$version\$" ||
    fail "no uninstall entry for version $version: $(cat "$state/output")"
  # Per user: nothing written for all users, nothing outside the user's own folder.
  grep -qi quillmark "$WINEPREFIX/system.reg" && fail "the install wrote to the machine's registry"
  outside=$(comm -13 "$state/before" <(snapshot) | grep -v '^\./users/' || true)
  [ -z "$outside" ] || fail "the install wrote outside the user's folder: $outside"
  [ "$reg_before" -eq 0 ] || fail "the fresh prefix already knew Quillmark"
  echo "installed into $program"
  exit 0
fi

[ -f "$state/local-app-data" ] || fail "not installed: run the install step first"
local_app_data=$(cat "$state/local-app-data")
program_windows="$local_app_data\\Programs\\Quillmark"
program=$(unix_path "$program_windows") || fail "no Unix path for $program_windows"
data_windows="$local_app_data\\Quillmark"
data=$(unix_path "$data_windows") || fail "no Unix path for $data_windows"
shortcut_windows=$(cat "$state/shortcut-path")
shortcut=$(unix_path "$shortcut_windows") || fail "no Unix path for $shortcut_windows"
trap 'wineserver -k 2>/dev/null || true' EXIT

case $step in
shortcut)
  info=$1
  [ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut_windows"
  seen=$(output_of "$info" "$shortcut_windows") || fail "the shortcut cannot be read"
  for expected in "target $program_windows\\quillmark.exe" "arguments " "folder $program_windows" \
    "icon $program_windows\\quillmark.exe" "icon index 0"; do
    grep -qxF "$expected" <<<"$seen" || fail "the shortcut lacks \"$expected\"; it holds:
$seen"
  done
  echo "$seen"
  ;;
window)
  screenshot=$1
  # Started as the Start menu starts it, through the shortcut.
  quiet_wine start "$shortcut_windows" || fail "the shortcut did not start"
  window=""
  for _ in $(seq 360); do
    # Only a window of this prefix: the zip's own test may show one with the same caption.
    for candidate in $(xdotool search --name "^${caption//(/\\(}\$" 2>/dev/null || true); do
      pid=$(xdotool getwindowpid "$candidate" 2>/dev/null || true)
      [ -n "$pid" ] && tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
        grep -qxF "WINEPREFIX=$WINEPREFIX" && window=$candidate
    done
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window named \"$caption\" within three minutes"
  sleep 2 # let it finish drawing
  import -display "$DISPLAY" -window root "$screenshot"
  echo "window $window of the installed program, screenshot in $screenshot"
  ;;
parse)
  plugins=$1 java=$2 qt=$3
  [ ! -e "$program/stanford-parser.jar" ] || fail "an archive lies beside the installed program"
  work=$state/work
  rm -rf "$work"
  mkdir -p "$work/texts"
  printf 'Installed programs parse too.' >"$work/texts/story.txt"
  # The installed program, driven by a plugin that only this test loads into it, draws off screen.
  # Its Qt DLLs are its own; the plugin's Qt Test DLL and the java stand-in come from the build.
  # Wine keeps the host's QT_ variables from Windows programs and passes WINEQT_ ones as QT_.
  status=0
  (cd "$work" && env WINEQT_QPA_PLATFORM=offscreen WINEQT_PLUGIN_PATH="$(windows_path "$plugins")" \
    WINEQT_QPA_GENERIC_PLUGINS=quillmarkdrive \
    QUILLMARK_DRIVE_REPORT="$(windows_path "$work/report.txt")" \
    QUILLMARK_DRIVE_TEXTS="$(windows_path "$work/texts")" \
    QUILLMARK_DRIVE_MODEL="$data_windows\\english.ser.gz" \
    QUILLMARK_JAVA_RECORD="$(windows_path "$work/java.txt")" \
    WINEPATH="$(windows_path "$java");$(windows_path "$qt")" \
    timeout 180 wine "$program_windows\\quillmark.exe" </dev/null >>"$log" 2>&1) || status=$?
  report=$(tr -d '\r' <"$work/report.txt" 2>/dev/null || true)
  # Without its driver the program would wait for a person: the time limit says so.
  [ "$status" -ne 124 ] || fail "the program was still running after three minutes; it reported:
$report"
  [ "$status" -eq 0 ] || fail "the program ended with status $status; it reported:
$report"
  # The folder dialog starts in the program's folder, the model dialog where the archive was found.
  for expected in "icon found" "folder dialog in ${program_windows//\\//}" \
    "model dialog in ${data_windows//\\//}" "done"; do
    grep -qxF "$expected" <<<"$report" || fail "no \"$expected\" in the report:
$report"
  done
  grep -q '^message 1 file(s), ' <<<"$report" || fail "no success message in the report:
$report"
  [ "$(cat "$work/texts/story.par" 2>/dev/null)" = "$(printf '(ROOT Installed programs parse too.)\r')" ] ||
    fail "story.par holds: $(cat "$work/texts/story.par" 2>/dev/null)"
  ran_in=$(tr -d '\r' <"$work/java.txt" | sed -n '1s/^folder //p')
  [ "$ran_in" = "$data_windows" ] || fail "the parser ran in \"$ran_in\", not in $data_windows"
  echo "parsed with the archive in $data_windows"
  ;;
payload)
  "$here/check-package.sh" "$program" "$1"
  ;;
uninstall)
  [ -f "$program/Uninstall.exe" ] || fail "no Uninstall.exe in $program"
  quiet_wine "$program_windows\\Uninstall.exe" /S || fail "the silent uninstall failed"
  # The uninstaller runs on from a copy of itself, so the end of every process is waited for.
  wineserver -w
  [ ! -e "$program" ] || fail "left behind: $(cd "$program" && find . -mindepth 1)"
  [ ! -e "$shortcut" ] || fail "the shortcut is left behind"
  quiet_wine reg query "$uninstall_key" && fail "the uninstall entry is left behind"
  wineserver -w
  for kept in stanford-parser.jar english.ser.gz; do
    [ -f "$data/$kept" ] || fail "the user's $kept in $data_windows is gone"
  done
  changed=$(diff "$state/before" <(snapshot) || true)
  [ -z "$changed" ] || fail "drive C: differs from before the install:
$changed"
  wineserver -k 2>/dev/null || true
  rm -rf "$state"
  echo "uninstalled: only the user's data folder is left"
  ;;
*)
  fail "no step \"$step\""
  ;;
esac
