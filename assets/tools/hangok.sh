#!/bin/sh
# Makes the event sounds of assets/sounds/ with sox: 16-bit PCM, 22050 Hz,
# mono, peaks well below full scale.
#   udv.wav   - welcome: a rising three-note chime
#   vege.wav  - farewell: a falling three-note chime
#   nincs.wav - not found: a short low blip
set -eu
cd "$(dirname "$0")/../sounds" 2>/dev/null || { mkdir -p "$(dirname "$0")/../sounds"; cd "$(dirname "$0")/../sounds"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt="-r 22050 -c 1 -b 16"
# Repeatable output: no random dither.
SOX_OPTS="-D -R"; export SOX_OPTS

# A bell-like note: a sine with a quieter octave and a faint twelfth, all
# dying away; $1 = file, $2 = frequency, $3 = delay before it, $4 = length.
note() {
    sox -n $fmt "$tmp/a.wav" synth "$4" sine "$2" fade q 0.004 "$4" "$4"
    sox -n $fmt "$tmp/b.wav" synth "$4" sine "$(awk "BEGIN{print $2*2}")" fade q 0.004 "$4" "$4" vol 0.3
    sox -n $fmt "$tmp/c.wav" synth "$4" sine "$(awk "BEGIN{print $2*3}")" fade q 0.003 "$4" "$4" vol 0.08
    sox -m "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/n.wav"
    # A fast exponential-like fall: two linear fades one over the other.
    sox "$tmp/n.wav" "$1" fade t 0 "$4" "$4" fade t 0 "$4" "$4" pad "$3" 0
}

chime() { # $1 = target, $2..$4 = the three frequencies
    out=$1
    note "$tmp/1.wav" "$2" 0 0.5
    note "$tmp/2.wav" "$3" 0.13 0.5
    note "$tmp/3.wav" "$4" 0.26 0.54
    sox -m "$tmp/1.wav" "$tmp/2.wav" "$tmp/3.wav" $fmt "$tmp/mix.wav"
    sox "$tmp/mix.wav" $fmt "$out" trim 0 0.8 gain -n -9 fade t 0.002 0 0.06
}

chime udv.wav 783.99 1046.50 1318.51   # G5 C6 E6
chime vege.wav 1318.51 1046.50 659.26  # E6 C6 E5

# Not found: a soft triangle falling from 240 to 170 Hz, gently filtered.
sox -n $fmt "$tmp/blip.wav" synth 0.25 triangle 240:170 lowpass 900
sox "$tmp/blip.wav" $fmt nincs.wav gain -n -10 fade h 0.01 0 0.12
