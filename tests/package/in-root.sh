#!/bin/bash
# Runs inside the fresh Debian root where the package was installed, as the
# teacher's user: sets up a school with two courses with vocarimo-setup,
# checks that bad input is refused and changes nothing, then uses the
# installed program on a virtual display as a student would.
#   in-root.sh INPUT_FOLDER PHASE      PHASE: install | upgrade
set -u
in="$1"
phase="$2"
data=/srv/juku/data
parent=/opt/juku
passed=0
failed=0
ok() { echo "package-test: ok: $1"; passed=$((passed + 1)); }
bad() { echo "package-test: FAILED: $1"; failed=$((failed + 1)); }
check() { local name="$1"; shift; if "$@"; then ok "$name"; else bad "$name"; fi; }
tree() { find /srv/juku /opt/juku "$HOME/.local/share/applications" -type f -print0 2>/dev/null | sort -z | xargs -0 -r md5sum; }

display() {
  Xvfb :5 -screen 0 1366x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  xvfb=$!
  export DISPLAY=:5
  # Up when its socket is there and a client gets an answer; slow on a busy machine.
  for _ in $(seq 300); do
    kill -0 "$xvfb" 2>/dev/null || return 1  # e.g. the display is taken
    [ -S /tmp/.X11-unix/X5 ] && xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# The id of the newest visible window whose title is $1, waiting up to $2 s.
window() {
  local id=""
  for _ in $(seq $(($2 * 5))); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

press() { # window-title key… : gives the window the keyboard, then the keys
  local id
  id="$(window "$1" 10)" || return 1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  xdotool key --delay 150 "$@"
}

# Message boxes take their window's title: while more than one window has the
# title, the newest is a box, answered with Return.
answer_boxes() {
  local ids
  for _ in $(seq 10); do
    ids="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)"
    [ "$(wc -l <<<"$ids")" -le 1 ] && return 0
    xdotool windowfocus --sync "$(tail -n 1 <<<"$ids")" 2>/dev/null
    sleep 0.3
    xdotool key Return
    sleep 1
  done
}

records() { stat -c %s "$data/単語/成績累積データ.dat" 2>/dev/null || echo 0; }

if [ "$phase" = install ]; then
  # ---- the school's set-up
  check "school set up" vocarimo-setup school "$data" --name "みどり塾 本校" --code 10001
  check "roster from a spreadsheet export" vocarimo-setup roster "$data" "$in/students.csv"
  check "first course" vocarimo-setup course "$parent/単語" "$in/words1.csv" --title "中学英単語" --data "$data"
  check "second course from a Shift-JIS list" vocarimo-setup course "$parent/熟語" "$in/words2-sjis.csv" \
    --title "英熟語" --data "$data" --three-levels --choices
  check "course launcher is a script, not a copy of the program" grep -q "exec '/usr/lib/vocarimo/vocarimo'" "$parent/単語/vocarimo"
  check "program menu installed" test -x "$parent/起動/プログラムメニューc.exe"
  check "desktop entries" test "$(ls "$HOME"/.local/share/applications/vocarimo-course-*.desktop | wc -l)" = 2
  check "standards of the three-level course" test "$(wc -l < "$data/熟語/タイム回数データ.txt")" = 7

  # ---- bad input: refused, with file, line and column, and nothing written
  mkdir -p /tmp/bad
  printf '番号,名前,学年\n1,青木,中1\n1,石井,中2\n' > /tmp/bad/dup.csv
  printf '番号,名前,学年\n7,\xf0\xa0\xae\xb7野,中1\n' > /tmp/bad/sjis.csv
  printf '番号,氏名,学年\n1,青木,中1\n' > /tmp/bad/nocol.csv
  printf '番号,名前,学年\n1,\x82\x20x,a\n' > /tmp/bad/enc.csv
  printf 'L1,本,book\nL1,ねこ,\n' > /tmp/bad/empty.csv
  for i in $(seq 101); do echo "L1,語$i,w$i"; done > /tmp/bad/unit.csv
  for i in $(seq 1001); do echo "U$(( (i - 1) / 90 )),語$i,w$i"; done > /tmp/bad/many.csv
  while IFS='|' read -r name expect cmd; do
    before="$(tree)"
    out="$(eval "$cmd" 2>&1)"; rc=$?
    if [ $rc -eq 1 ] && grep -qF -- "$expect" <<<"$out" && [ "$(tree)" = "$before" ]; then
      ok "refused: $name"
    else
      bad "refused: $name (exit $rc: $out)"
    fi
  done <<'CASES'
duplicate number|dup.csv 3行目 1列目（番号）|vocarimo-setup roster /srv/juku/data /tmp/bad/dup.csv --replace
name Shift-JIS cannot hold|sjis.csv 2行目 2列目（名前）|vocarimo-setup roster /srv/juku/data /tmp/bad/sjis.csv --replace
missing column|nocol.csv 1行目|vocarimo-setup roster /srv/juku/data /tmp/bad/nocol.csv --replace
unreadable encoding|enc.csv 2行目|vocarimo-setup roster /srv/juku/data /tmp/bad/enc.csv --replace
empty answer|empty.csv 2行目 3列目（英語）|vocarimo-setup course /opt/juku/x /tmp/bad/empty.csv --title x --data /srv/juku/data
unit of 101 words|unit.csv 101行目 1列目（単元）|vocarimo-setup course /opt/juku/x /tmp/bad/unit.csv --title x --data /srv/juku/data
more than 1000 words|many.csv 1001行目|vocarimo-setup course /opt/juku/x /tmp/bad/many.csv --title x --data /srv/juku/data
folder name with a dot|「.」|vocarimo-setup course /opt/juku/x.2 /tmp/in/words1.csv --title x --data /srv/juku/data
existing roster kept|--replace|vocarimo-setup roster /srv/juku/data /tmp/in/students.csv
CASES
fi

# ---- a student's visit on the installed program
display || bad "virtual display"
"$parent/単語/vocarimo" >/tmp/program.log 2>&1 &
program=$!
if window "名前の選択" 60 >/dev/null; then ok "name selection opens ($phase)"; else bad "name selection opens ($phase)"; fi
if [ "$phase" = install ]; then
  before=$(records)
  sleep 3  # the list is filled once the window is up
  # Below the list's first line (a rule) the first name: 石井 美咲, number 2
  # (the higher grade comes first).
  press "名前の選択" Down Return
  if window "中学英単語" 20 >/dev/null; then ok "level screen after picking a name"; else bad "level screen after picking a name"; fi
  sleep 2
  answer_boxes "中学英単語"  # the first visit's hint
  press "中学英単語" 1
  # Every answer of the test course is "cat".
  for _ in $(seq 30); do
    window "終了" 1 >/dev/null && break
    id="$(xdotool search --onlyvisible --name "^中学英単語\$" | tail -n 1)"
    [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
    xdotool type --delay 60 cat; xdotool key Return
    sleep 1
  done
  if window "終了" 30 >/dev/null; then ok "drill runs to its end"; else bad "drill runs to its end"; fi
  after=$(records)
  check "one 44-byte record stored" test "$after" -eq $((before + 44))
  export_out="$(vocarimo-results export "$data/単語" 2>&1)"
  # Record 1: student number 2 on level 1.
  check "the record is the student's, on level 1" awk -F, 'NR == 2 && $6 == 2 && $7 == 1 { found = 1 } END { exit !found }' <<<"$export_out"
  echo "$export_out" | tail -n 2
  kill $program 2>/dev/null; wait $program 2>/dev/null
  # Leaving from the name selection opens the program menu with both courses.
  "$parent/単語/vocarimo" >/tmp/program.log 2>&1 &
  program=$!
  window "名前の選択" 60 >/dev/null
  press "名前の選択" 0
  if window "プログラムメニュー" 20 >/dev/null; then ok "leaving opens the program menu"; else bad "leaving opens the program menu"; fi
  list="$("$parent/起動/プログラムメニューc.exe" --list)"
  check "the menu lists both courses" test "$list" = "$(printf '中学英単語\n英熟語')"
  pkill -f vocarimo-menu
fi
kill $program 2>/dev/null; wait $program 2>/dev/null
# The next phase's server takes the same display: this one must be gone.
kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
echo "package-test-phase: $passed passed, $failed failed"
