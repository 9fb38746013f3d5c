# Stages of a long script (CI, the Windows SDK, the Windows tests): each says
# when it starts and, as it ends, how long it took and the CPU time of all it
# ran (the children's user and system time the kernel counts for this shell,
# so a stage counts only what it ran and waited for).
#
#   stage NAME COMMAND [ARGS...]   runs COMMAND as the stage NAME; its status
#                                  is the command's (COMMAND a program, not a
#                                  function: errexit does not reach inside)
#   stage_begin NAME ... stage_end  the same around a script's own lines
#                                  (a failure there ends the script, and the
#                                  stage that ran the script says so)
#
# The lines go to standard error, and also to the file descriptor
# $TORVANE_STAGE_FD when it is set (CI's own standard error, for stages whose
# output goes to a log of their own). A stage that fails adds its name to
# the file $TORVANE_STAGE_FAILED when that is set. Sourced, not run.

# stage_cpu_ticks VARIABLE: this shell's children's CPU time so far, in clock
# ticks, into VARIABLE (not printed: a command substitution is a new process,
# with children of its own).
stage_cpu_ticks() {
  local stat fields
  read -r stat </proc/"$BASHPID"/stat
  # The fields after the command's name (which may hold spaces): the 14th and
  # 15th of those are the children's user and system time.
  read -r -a fields <<<"${stat##*) }"
  printf -v "$1" '%d' $((fields[13] + fields[14]))
}

stage_say() {
  local line
  line="stage: [$(date -u +%H:%M:%S)] $*"
  echo "$line" >&2
  if [ -n "${TORVANE_STAGE_FD:-}" ]; then
    echo "$line" >&"$TORVANE_STAGE_FD" 2>/dev/null || true
  fi
}

stage_duration() { # seconds -> "12m05s"
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

stage_begin() {
  stage_name=$1
  stage_say "$stage_name: started"
  stage_started=$(date +%s)
  stage_cpu_ticks stage_ticks
}

stage_end() { # [STATUS]
  local status=${1:-0} ended ended_ticks hz cpu
  ended=$(date +%s)
  stage_cpu_ticks ended_ticks
  hz=$(getconf CLK_TCK)
  # CPU minutes with one decimal.
  cpu=$(((ended_ticks - stage_ticks) * 10 / (hz * 60)))
  cpu="$((cpu / 10)).$((cpu % 10))"
  if [ "$status" -eq 0 ]; then
    stage_say "$stage_name: done in $(stage_duration $((ended - stage_started))), ${cpu} CPU min"
  else
    stage_say "$stage_name: FAILED (status $status) after $(stage_duration $((ended - stage_started))), ${cpu} CPU min"
    if [ -n "${TORVANE_STAGE_FAILED:-}" ]; then
      echo "$stage_name" >>"$TORVANE_STAGE_FAILED"
    fi
  fi
}

stage() {
  local name=$1 status=0
  shift
  stage_begin "$name"
  "$@" || status=$?
  stage_end "$status"
  return "$status"
}
