#!/usr/bin/env bash
# The Windows program from its zip, with a real Java (the one the zip carries, or Java 11 on the
# search path) and the real parser, in a Wine prefix of its own, driven through its window by the
# plugin that tests/install builds. With the program's own Java (25), %TEMP% is under a profile
# folder named with letters outside the code page, C:\users\Łukasz; the program's own Java cannot
# run from there, and says so. A real Java under Wine takes 10 to
# 30 s a start, so the texts are few and of three words. The setup step makes the prefix and starts
# each Java once, so that every later start finds Wine and the runtime warm.
# Usage: real-java-test.sh <state folder> setup <zip> <parser folder> <Java 11 runtime>
#        real-java-test.sh <state folder> run <plugin folder> <Qt DLL folder> <case>
# Cases: own-java-per-file, own-java-one-start, own-java-in-the-profile, java-11-per-file,
#        java-11-one-start, full-disk-per-file, full-disk-one-start, german-model,
#        rnn-model-without-ejml.
set -euo pipefail
state=$1 step=$2
shift 2
export WINEPREFIX=$state/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
log=$state/wine.log
profile_windows='C:\users\Łukasz'
profile=$WINEPREFIX/drive_c/users/Łukasz
fail() {
  echo "$*"
  exit 1
}
quiet_wine() { wine "$@" </dev/null >>"$log" 2>&1; }

# Texts each with a name of its own for a subject, so that each result shows whose parse it is.
# Per file, the names outside the code page are refused; with one start every text is parsed,
# beside decoys that a name read in the code page would become.
plain_texts=("plain.txt Anna" "café.txt Boris" "Łódź.txt Clara")
unicode_texts=("Łódź.txt Clara" "Lodz.txt David" "日本.txt Emma" "Σοφία.txt Felix"
  "Sofia.txt Greta" "😀.txt Hanna" "_.txt Ivan")

if [ "$step" = setup ]; then
  zip=$1 parser=$2 java11=$3
  [ ! -d "$WINEPREFIX" ] || wineserver -k 2>/dev/null || true
  ! mountpoint -q "$state/small-drive" || umount "$state/small-drive"
  rm -rf "$state"
  mkdir -p "$state"
  wineboot -i </dev/null >>"$log" 2>&1 || fail "no fresh Wine prefix"
  quiet_wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  mkdir -p "$profile/Temp" "$WINEPREFIX/drive_c/Java 11"
  # The zip unpacked where its own Java can run (C:\Quillmark), and under the profile, where it
  # cannot: Java finds its runtime by its folder's name in the ANSI code page. The same program
  # without a Java of its own under the profile, for Java 11 on the search path.
  (cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip") || fail "the zip cannot be unpacked"
  mv "$WINEPREFIX"/drive_c/quillmark-*-win64 "$WINEPREFIX/drive_c/Quillmark"
  cp -r "$WINEPREFIX/drive_c/Quillmark" "$profile/Quillmark"
  cp -r "$WINEPREFIX/drive_c/Quillmark" "$WINEPREFIX/drive_c/Quillmark 11"
  rm -rf "$WINEPREFIX/drive_c/Quillmark 11/java-runtime"
  # Where a Java of the user's own is installed.
  cp -r "$java11"/. "$WINEPREFIX/drive_c/Java 11/"
  mkdir -p "$WINEPREFIX/drive_c/Temp"
  for program in "$WINEPREFIX/drive_c/Quillmark" "$profile/Quillmark" "$WINEPREFIX/drive_c/Quillmark 11"; do
    cp "$parser/stanford-parser.jar" "$parser/englishPCFG.ser.gz" "$program/"
    mkdir "$program/models"
    ln -s "$parser/models/germanPCFG.ser.gz" "$parser/models/englishRNN.ser.gz" "$program/models/"
  done
  # The RNN models' matrix library beside the program's own Java, not beside Java 11's.
  cp "$parser/ejml-0.23.jar" "$WINEPREFIX/drive_c/Quillmark/"
  # Wine's own start-up and a Java's, once, so that the cases find both warm.
  quiet_wine 'C:\Java 11\bin\java.exe' -version || fail "Java 11 does not start"
  echo "Wine prefix with the program in $profile_windows, Java 11 started once"
  exit 0
fi

[ "$step" = run ] || fail "no step $step"
plugins=$1 qt=$2 case=$3
trap 'wineserver -k 2>/dev/null || true' EXIT
# Each case: the program (with a Java of its own, or Java 11 on the search path), one start or a
# start per text, its texts, its model, and where its texts are.
program_windows='C:\Quillmark' search_path='C:\windows\system32;C:\windows'
temp="$profile_windows\\Temp"
older='C:\Quillmark 11' older_path='C:\Java 11\bin;C:\windows\system32;C:\windows'
start_once="" texts=("${plain_texts[@]}") model=englishPCFG.ser.gz
# The texts are outside the profile: per file, a text's whole path must reach the parser.
corpus=$WINEPREFIX/drive_c/corpus-$case corpus_windows="C:\\corpus-$case"
case $case in
own-java-per-file) ;;
own-java-one-start | java-11-one-start) start_once=yes texts=("${plain_texts[@]}" "${unicode_texts[@]:1}") ;;&
# Java 11 reads a short name on its class path as the long one, in the ANSI code page: it fails
# on the helper archive under the profile, even by its short name, so it has folders of plain names.
java-11-*) program_windows=$older search_path=$older_path temp='C:\Temp' ;;
own-java-one-start) ;;
full-disk-*)
  texts=("cut.txt Anna")
  [[ $case == *-one-start ]] && start_once=yes
  # A drive of its own that is full: a small tmpfs mapped to S:, where one can be mounted; else
  # a result that is a link to Linux's /dev/full, which fails every write as a full disk does.
  drive=$state/small-drive
  mkdir -p "$drive"
  if mountpoint -q "$drive" || mount -t tmpfs -o size=16k tmpfs "$drive" 2>/dev/null; then
    trap 'wineserver -k 2>/dev/null || true; umount "$drive" 2>/dev/null || true; rm -f "$WINEPREFIX/dosdevices/s:"' EXIT
    rm -rf "${drive:?}"/*
    ln -sfn "$drive" "$WINEPREFIX/dosdevices/s:"
    corpus=$drive/texts corpus_windows='S:\texts'
    echo "the texts are on S:, a tmpfs of 16 KB, filled up"
  else
    echo "no tmpfs could be mounted: the result is a link to /dev/full"
    full_result=yes
  fi
  ;;
german-model) texts=("deutsch.txt Anna") model='models\germanPCFG.ser.gz' ;;
rnn-model-without-ejml) program_windows=$older search_path=$older_path temp='C:\Temp' model='models\englishRNN.ser.gz' ;;
own-java-in-the-profile) program_windows="$profile_windows\\Quillmark" ;;
*) fail "no case $case" ;;
esac
rm -rf "$corpus"
mkdir -p "$corpus"
for text in "${texts[@]}"; do
  if [ "$case" = german-model ]; then
    printf 'Anna schläft tief.' >"$corpus/${text% *}"
  else
    printf '%s sleeps soundly.' "${text##* }" >"$corpus/${text% *}"
  fi
done
if [[ $case == full-disk-* ]]; then
  if [ -n "${full_result:-}" ]; then
    ln -s /dev/full "$corpus/cut.par"
  else
    dd if=/dev/zero of="$drive/filler" bs=4096 2>/dev/null || true
  fi
fi
report=$state/report-$case.txt
rm -f "$report"
started=$(date +%s)
status=0
# Wine keeps the host's QT_ variables from Windows programs and passes WINEQT_ ones as QT_.
env WINEQT_QPA_PLATFORM=offscreen WINEQT_PLUGIN_PATH="$(winepath -w "$plugins" 2>/dev/null)" \
  WINEQT_QPA_GENERIC_PLUGINS=quillmarkdrive \
  QUILLMARK_DRIVE_REPORT="$(winepath -w "$report" 2>/dev/null)" \
  QUILLMARK_DRIVE_TEXTS="$corpus_windows" \
  QUILLMARK_DRIVE_MODEL="$program_windows\\$model" \
  QUILLMARK_DRIVE_START_ONCE="$start_once" \
  TEMP="$temp" TMP="$temp" \
  WINEPATH="$search_path;$(winepath -w "$qt" 2>/dev/null)" \
  timeout 900 wine "$program_windows\\quillmark.exe" </dev/null >>"$log" 2>&1 ||
  status=$?
seen=$(tr -d '\r' <"$report" 2>/dev/null || true)
echo "$case: $(($(date +%s) - started)) s; the window's report:"
echo "$seen"
[ "$status" -eq 0 ] || fail "the program ended with $status"
grep -qx done <<<"$seen" || fail "the run did not end"
[ -z "$(ls -A "$profile/Temp" | grep quillmark- || true)" ] || fail "a run's folder was left in %TEMP%"

case $case in
full-disk-*)
  grep -qF "message The parsing failed for 1 of 1 texts: $corpus_windows\\cut.txt" <<<"$seen" ||
    fail "the cut result did not fail its text"
  echo "$case: the text whose result the full disk cut failed"
  exit 0
  ;;
german-model)
  grep -qx "model German model: it gives trees only" <<<"$seen" || fail "the model was not told German"
  result=$(cat "$corpus/deutsch.par")
  # The texts are UTF-8, the model reads ISO-8859-1 by itself: the parser was told, and wrote
  # its result in UTF-8 too.
  grep -qF "schläft" <<<"$result" || fail "the German result lost its letters: $result"
  grep -qF "(ROOT" <<<"$result" && ! grep -qF "nsubj" <<<"$result" ||
    fail "the German result is not trees only: $result"
  echo "$case: $result"
  exit 0
  ;;
own-java-in-the-profile)
  grep -qF "message The parsing cannot start: Quillmark's own Java \"$profile_windows\\Quillmark\\java-runtime\\bin\\java.exe\" cannot run from a folder whose name holds letters outside the system's code page." <<<"$seen" ||
    fail "the own Java under the profile was not refused with its reason"
  exit 0
  ;;
rnn-model-without-ejml)
  grep -q "^model .* It needs ejml-0.23.jar, which is missing.$" <<<"$seen" ||
    fail "the RNN model was not told to need EJML"
  grep -qF "message The parsing cannot start: the model needs the matrix library ejml-0.23.jar" <<<"$seen" ||
    fail "the run without EJML was not refused"
  exit 0
  ;;
esac
parsed=0
for text in "${texts[@]}"; do
  name=${text% *} subject=${text##* }
  result=$corpus/${name%.txt}.par
  if [ -z "$start_once" ] && [ "$name" = Łódź.txt ]; then
    grep -q "^message .*Łódź.txt" <<<"$seen" || fail "Łódź.txt was not named as refused"
    [ ! -e "$result" ] || fail "Łódź.txt was parsed per file"
    continue
  fi
  [ -f "$result" ] || fail "no result for $name"
  grep -qF "nsubj(sleeps-2, $subject-1)" "$result" || fail "$name's result is not its parse: $(cat "$result")"
  for other in "${texts[@]}"; do
    [ "${other##* }" = "$subject" ] || ! grep -qF "${other##* }" "$result" ||
      fail "$name's result holds ${other##* }"
  done
  parsed=$((parsed + 1))
done
grep -q "^message $parsed file(s), " <<<"$seen" || fail "no message that $parsed texts were parsed"
echo "$case: $parsed texts parsed, each its own"
