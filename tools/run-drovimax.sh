#!/usr/bin/env bash
# The Drovimax demonstration: sets everything up, builds every program into
# dist/ and runs Drovimax against a demonstration registry whose capture driver class key has
# lost its child-device entries. With a display the question is yours to
# answer; without one the run happens under Xvfb, a screenshot of the question
# goes to out/, and the question is answered No.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. tools/run-prelude.sh
windriver() { "$WINE" "$bin/WinDriver.exe" "$@" </dev/null 2>/dev/null; }
reg() { "$WINE" reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }

media='HKLM\System\CurrentControlSet\Services\Class\MEDIA'
reg delete "$media" /f >/dev/null || true
reg add "$media\\0000" /v DriverDesc /d "Bt848 Video Capture" /f >/dev/null
reg add "$media\\0000" /v Driver /d BT848.sys /f >/dev/null
reg add "$media\\0001" /v DriverDesc /d "Sound card" /f >/dev/null
reg add "$media\\0001" /v Driver /d es1371.sys /f >/dev/null
echo "Demonstration registry: $media\\0000 is the capture driver's class key, without its ENUM entries."

echo "Starting Drovimax.exe ..."
"$WINE" "$bin/Drovimax.exe" >out/drovimax.log 2>&1 </dev/null &
drovimax=$!
if ! windriver wait '#32770' Drovimax 30000; then
  echo "Drovimax asked no question (see out/drovimax.log)."; exit 1
fi
echo "Drovimax asks:"
windriver texts '#32770' Drovimax | iconv -f CP932 -t UTF-8 | sed 's/^/    /'
if [ -n "${QUORLIN_IN_XVFB:-}" ]; then
  sleep 1
  import -window root out/drovimax-question.png
  echo "Screenshot of the question: out/drovimax-question.png. Answering No."
  windriver press '#32770' Drovimax 7
else
  echo "Answer it in its window."
fi
while windriver wait '#32770' Drovimax 100; do sleep 0.5; done

if kill -0 "$drovimax" 2>/dev/null; then
  echo "Answered No: Drovimax keeps running with its hidden window until the logon ends."
  windriver wait Drovimax Drovimax 10000 && windriver close Drovimax Drovimax
  wait "$drovimax" || true
  echo "Closed it; it wrote the entries once more on its way out."
else
  echo "Answered Yes: Windows was asked to restart (under Wine the session ended)."
fi
echo "The capture driver's ENUM entries now:"
reg query "$media\\0000\\ENUM" /s | grep -E 'ENUM|pnpid' | sed 's/^/    /'
