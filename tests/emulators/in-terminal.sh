#!/bin/bash
# Usage: in-terminal.sh WORK PROGRAM [SETUP]
# Runs inside a terminal emulator, in the place of a user's shell: real bash, which runs the
# program as a user would. It takes its commands from the FIFO WORK/control, one a line:
#   probe NAME    records in WORK/NAME.sent, in hexadecimal, what the terminal sends for the next key;
#   survey NAME   runs the program, then records in WORK/NAME.left what was left for the shell after
#                 it, and in WORK/NAME.result its status and whether the terminal's settings are as
#                 they were before it;
#   quit.
# SETUP is written to the terminal first, for a mode such as application keypad mode.
set -u
work=$1
program=$2
here=$(dirname "${BASH_SOURCE[0]}")
printf '%b' "${3:-}"
tty >"$work/tty.new" && mv "$work/tty.new" "$work/tty"
while read -r command name <"$work/control"; do
    case $command in
        probe)
            python3 "$here/read-keys.py" "$work/$name.sent" ;;
        survey)
            before=$(stty -g)
            "$program"
            status=$?
            after=$(stty -g)
            python3 "$here/read-keys.py" "$work/$name.left"
            if [ "$before" = "$after" ]; then same=same; else same=changed; fi
            echo "$status $same" >"$work/$name.result.new" && mv "$work/$name.result.new" "$work/$name.result" ;;
        quit)
            exit 0 ;;
    esac
done
