#!/usr/bin/env bash
# The files the program writes, for every kind, level, print size and
# notation, in every format, compared with what it wrote when the corpus was
# last recorded (tests/corpus/expected.txt): a change of layout, of a writer
# or of a draw shows up as the names of the files that changed.
#
#   scripts/corpus.sh check BUILD_DIR   compare (exit 1 and the names on a change)
#   scripts/corpus.sh write BUILD_DIR   record what BUILD_DIR's program writes now
#
# Every file is compared byte for byte. A PDF whose bytes differ passes when
# its words stand at the same places (pdftotext -bbox-layout) and its pages give the
# same images (pdftoppm, 72 dpi, grey): its font programs may be written
# differently, its pages may not. The files are made again each time; only
# their digests are kept.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
build=${2:-}
if [[ ( $mode != check && $mode != write ) || -z $build ]]; then
  echo "usage: scripts/corpus.sh check|write BUILD_DIR" >&2
  exit 2
fi
cli=$(realpath "$build")/cli/vexalor-cli
[[ -x $cli ]] || { echo "no program at $cli: build first" >&2; exit 2; }
for tool in pdftotext pdftoppm sha256sum perl; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/deps.sh installs it" >&2; exit 2; }
done

expected=tests/corpus/expected.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# One line per run: the folder it writes into, then its arguments. Codes are
# given, never drawn, so the same lines give the same files.
runs() {
  local kinds="puiss1:P1 puiss2:P2 regles:R decomp:Decomp p10nb:P10_NB nbp10:NB_P10"
  local k name prefix base code
  for k in $kinds; do
    name=${k%%:*}
    prefix=${k#*:}
    # The head of the prefix and its last part: "P10_NB" gives "P10_" and "NB".
    if [[ $prefix == *_* ]]; then base=${prefix%_*}_ last=${prefix##*_}; else base= last=$prefix; fi
    # Standard in the first form (a click), every level in the second
    # (class sets, Facile, Approfondi) and the first form's Facile.
    for code in "${prefix}_070319" "${base}${last}F_314159" "${base}${last}F2_070319" \
                "${base}${last}S2_271828" "${base}${last}A2_070319"; do
      for format in rtf pdf odt txt; do
        echo "s/$code/$format/fr sheet --ref $code --format $format"
        echo "s/$code/$format/large sheet --ref $code --format $format --large"
        echo "s/$code/$format/point sheet --ref $code --format $format --notation point"
      done
      for format in moodle gift; do
        echo "s/$code/$format/fr sheet --ref $code --format $format"
        echo "s/$code/$format/point sheet --ref $code --format $format --notation point"
      done
    done
    echo "s/$name/settings sheet $name --ref 123456 --format rtf --questions 7 --spacing 0 --separator 12 --title Titre<b>x --instruction Faire"
    echo "s/$name/spacing sheet $name --ref 123456 --format pdf --questions 40 --spacing 5 --separator 200"
  done
  echo "s/table/100 sheet table --bound 100 --format rtf"
  for format in rtf pdf odt txt; do
    echo "s/table/$format sheet --ref TNP_500 --format $format"
    echo "s/table/$format-large sheet --ref TNP_500 --format $format --large"
  done
  echo "s/table/9999 sheet --ref TNP_9999 --format pdf"
  echo "s/bundle sheet puiss1 --ref P1_070319 --format pdf --bundle --duplex"

  local tests="P1F16x1_S070319 P1S4x1RA3x1.5DF2x2_C070319 P2S6x1PNA4x0.5NPS4x1_S271828 P1S10x1P2F3x2DA2x1PNS5x0.5NPA4x1_123456 P1S10x1RA5x2_070319"
  for code in $tests; do
    for format in pdf rtf odt; do
      echo "t/$code/$format/fr test --ref $code --format $format --title Contrôle --class 4e~B --date 5~janvier --duration 55~min --scale 20"
      echo "t/$code/$format/point test --ref $code --format $format --notation point"
    done
    for format in moodle gift; do
      echo "t/$code/$format/fr test --ref $code --format $format"
      echo "t/$code/$format/point test --ref $code --format $format --notation point"
    done
    echo "t/$code/moodle/scaled test --ref $code --format moodle --scale 20"
    echo "t/$code/pdf/large test --ref $code --format pdf --large --duplex"
  done
}

# Runs one line of runs(): its files in its folder, standard output in
# stdout.txt (the paths written). A "~" in an argument stands for a blank.
run_one() {
  local dir=$1
  shift
  local args=() a
  for a in "$@"; do args+=("${a//\~/ }"); done
  mkdir -p "$work/out/$dir"
  (cd "$work/out/$dir" && "$cli" "${args[@]}" --out . >stdout.txt 2>stderr.txt) ||
    { echo "failed: $dir: $*" >&2; cat "$work/out/$dir/stderr.txt" >&2; return 1; }
}
export -f run_one
export cli work

json_runs() {
  local code
  for code in P1_070319 P1F2_070319 P1A2_070319 P2_070319 R_070319 RA2_070319 Decomp_070319 DecompA2_070319 P10_NB_070319 NB_P10_070319 NB_P10A2_070319; do
    echo "$code"
  done
}

runs | xargs -P "$(nproc)" -L 1 bash -c 'run_one "$@"' _
mkdir -p "$work/out/json"
while read -r code; do
  "$cli" sheet --ref "$code" --format json >>"$work/out/json/sheets.jsonl"
  "$cli" sheet --ref "$code" --format json --notation point >>"$work/out/json/sheets-point.jsonl"
done < <(json_runs)
for code in P1F16x1_S070319 P1S4x1RA3x1.5DF2x2_C070319 P1S10x1RA5x2_070319; do
  "$cli" test --ref "$code" --format json --scale 20 >>"$work/out/json/tests.jsonl"
done

# The digests: one line per file, and for a PDF its words and each page.
digest() {
  local f=$1
  if [[ $f != *.pdf ]]; then
    printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-64)" "$f"
  else
    # A PDF holds the time it was made: the rest of it is compared.
    printf '%s %s\n' "$(perl -0777 -pe 's{/CreationDate \(D:\d{14}Z\)}{}' "$f" | sha256sum | cut -c1-64)" "$f"
    printf '%s %s#words\n' "$(pdftotext -bbox-layout "$f" - | grep -v '<meta name="CreationDate"' | sha256sum | cut -c1-64)" "$f"
    local d
    d=$(mktemp -d)
    pdftoppm -r 72 -gray "$f" "$d/p"
    local p
    for p in "$d"/p*.pgm; do
      printf '%s %s#%s\n' "$(sha256sum <"$p" | cut -c1-64)" "$f" "$(basename "$p" .pgm)"
    done
    rm -rf "$d"
  fi
}
export -f digest
(cd "$work/out" && find . -type f ! -name stderr.txt | LC_ALL=C sort |
  xargs -P "$(nproc)" -I{} bash -c 'digest "$@"' _ {} | LC_ALL=C sort -k2) >"$work/now.txt"

if [[ $mode == write ]]; then
  cp "$work/now.txt" "$expected"
  echo "Recorded $(grep -vc '#' "$expected") files in $expected."
  exit 0
fi

# Compare: a file passes when its bytes are the same, a PDF also when its
# words and its pages are.
declare -A want
while read -r sum name; do want[$name]=$sum; done <"$expected"
declare -A have
while read -r sum name; do have[$name]=$sum; done <"$work/now.txt"
failed=0
for name in "${!want[@]}"; do
  [[ $name == *'#'* ]] && continue
  if [[ -z ${have[$name]:-} ]]; then
    echo "missing: $name"; failed=1; continue
  fi
  [[ ${have[$name]} == "${want[$name]}" ]] && continue
  if [[ $name != *.pdf ]]; then
    echo "changed: $name"; failed=1; continue
  fi
  for part in "${!want[@]}"; do
    if [[ $part == "$name#"* && ${have[$part]:-} != "${want[$part]}" ]]; then
      echo "changed: $part"; failed=1
    fi
  done
done
for name in "${!have[@]}"; do
  [[ -z ${want[$name]:-} ]] && { echo "new: $name"; failed=1; }
done
if ((failed)); then
  echo "The program no longer writes the corpus it wrote (tests/corpus/expected.txt)." >&2
  exit 1
fi
echo "Corpus: $(grep -vc '#' "$expected") files as they were."
