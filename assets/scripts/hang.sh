#!/bin/sh
# Plays the sound file of a program event with the first player that works.
#
# The program starts it without a shell, in its own folder:
#     sh hang.sh <path of the sound file> > hanghiba.txt
# so ">" and "hanghiba.txt" arrive as two plain arguments. The path is the
# first argument; should it come split at its blanks, the pieces before ">"
# are joined again with one blank each. The text of a player that failed goes
# into the file named after ">", like the redirection would have done.
#
# Players tried, in this order, skipping those not installed: aplay, paplay,
# pw-play and play (sox). The script prints nothing, does nothing when the file
# or every player is missing, and always ends with 0.

exec </dev/null >/dev/null 2>&1

hangfajl=""
hibafajl=""
reszek=0
while [ $# -gt 0 ]; do
    if [ "$1" = ">" ] && [ $reszek -gt 0 ]; then
        shift
        if [ $# -gt 0 ]; then
            hibafajl=$1
        fi
        break
    fi
    if [ $reszek -eq 0 ]; then
        hangfajl=$1
    else
        hangfajl="$hangfajl $1"
    fi
    reszek=$((reszek + 1))
    shift
done

# The error file starts empty on every call, as with "> hanghiba.txt".
naplo=/dev/null
if [ -n "$hibafajl" ] && (: >"$hibafajl") 2>/dev/null; then
    naplo=$hibafajl
fi

if [ -z "$hangfajl" ] || [ ! -f "$hangfajl" ] || [ ! -r "$hangfajl" ]; then
    exit 0
fi

# A player that hangs (a busy device, a server that never answers) is given
# up after a while, so that sounds do not pile up behind it.
korlat=""
if command -v timeout >/dev/null 2>&1; then
    korlat="timeout 30"
fi

hibak=""
for lejatszo in aplay paplay pw-play play; do
    command -v "$lejatszo" >/dev/null 2>&1 || continue
    case $lejatszo in
        aplay | play) kapcsolo=-q ;;
        *) kapcsolo="" ;;
    esac
    # $korlat and $kapcsolo are meant to split into words (or to vanish).
    # shellcheck disable=SC2086
    $korlat "$lejatszo" $kapcsolo "$hangfajl" >"$naplo" 2>&1
    kod=$?
    if [ $kod -eq 0 ] || [ $kod -eq 124 ]; then
        # Played, or ran out of time: trying another player would only
        # sound the event late.
        exit 0
    fi
    if [ "$naplo" != /dev/null ]; then
        hibak="$hibak$lejatszo ($kod): $(cat "$naplo")
"
    fi
done

if [ -n "$hibak" ]; then
    printf '%s' "$hibak" >"$naplo"
fi
exit 0
