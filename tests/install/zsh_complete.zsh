#!/usr/bin/env zsh
# zsh_complete.zsh FOLDER LINE: the completions zsh offers for LINE with Tab pressed at its end,
# one a line, with the completion functions in FOLDER. Completion runs only in zsh's line
# editor, so an interactive zsh is started in a pseudo-terminal and its compadd prints what it
# adds; exit status 1 when that shell gives no answer within 20 seconds.
zmodload zsh/zpty || exit 2
zpty shell zsh -f -i
zpty -w shell "PROMPT= RPROMPT= fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'zstyle ":completion:*" list-grouped false; bindkey "^I" complete-word'
# Only what is added for the user, not what a helper collects (-O, -A, -D) to look at. The
# markers are written in two parts so that the echo of these lines holds none of them.
zpty -w shell 'compadd() {
  if [[ " ${(j: :)@[1,(i)(-|--)]} " == *" -"[OAD]" "* ]]; then builtin compadd "$@"; return; fi
  local -a hits; builtin compadd -A hits "$@"; (( $#hits )) && print -rl -- "<""hit>"${^hits}; builtin compadd "$@"
}'
zpty -w shell 'start() { print -r -- "<""start>" }; finish() { print -r -- "<""end>"; exit }'
zpty -w shell 'compprefuncs=(start); comppostfuncs=(finish)'
zpty -w -n shell "$2"$'\t'
local line
integer started=0 deadline=$(( SECONDS + 20 ))
while (( SECONDS < deadline )); do
  if ! zpty -rt shell line; then
    sleep 0.05
    continue
  fi
  line=${line//[$'\r\n']}
  [[ $line == *'<start>'* ]] && started=1
  (( started )) || continue
  if [[ $line == *'<end>'* ]]; then
    zpty -d shell
    exit 0
  fi
  [[ $line == '<hit>'* ]] && print -r -- ${line#<hit>}
done
zpty -d shell
exit 1
