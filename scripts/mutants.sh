#!/usr/bin/env bash
# Plants small faults in a copy of the source, one at a time, and checks that the unit
# tests fail for each. A fault the tests let through fails the run: the tests no longer
# guard what they are meant to guard.
#   scripts/mutants.sh [--list] [NAME...]      (no NAME: every fault below)
#   scripts/mutants.sh --check [NAME...]       only that each text is in its file, once
# The copy and its build stay in build-mutants/ ($VELDRIX_MUTANTS_DIR), so that a
# second run rebuilds only what changed. The tree itself is never touched. Warnings
# are not errors there: a planted fault may well draw one.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="${VELDRIX_MUTANTS_DIR:-$top/build-mutants}"
copy="$work/tree"
build="$work/build"

# name | file | text | planted instead | test programs that must fail
faults=(
    "silent-limit-0|src/link/answer_ledger.cpp|silence_ < scanner::kSilentCommandsLimit|silence_ < 0|link_answer_ledger_test transfer_tests"
    "probe-current-without-open|src/link/port_connection.cpp|return state_ == LinkState::Probing && attempt == attempt_|return attempt == attempt_|link_port_connection_test"
    "loader-short-line-ends-at-lf|src/channels/line_rule.cpp|end < near && piece[end] != '\\r'|end < near && piece[end] != '\\n'|channels_loader_test channels_text_test"
    "loader-long-line-ends-at-lf|src/channels/line_rule.cpp|std::memchr(piece.data(), '\\r', piece.size())|std::memchr(piece.data(), '\\n', piece.size())|channels_loader_test channels_text_test"
    "readback-takes-non-finite|src/transfer/readback.cpp|if (std::isfinite(mhz))|if (true)|transfer_tests"
    "deadline-1ms-early|src/link/answer_wait.cpp|pacer.nowMs() + scanner::kAnswerDeadlineMs +|pacer.nowMs() + scanner::kAnswerDeadlineMs - 1 +|link_answer_wait_test transfer_tests link_port_connection_test"
    "deadline-1ms-late|src/link/answer_wait.cpp|pacer.nowMs() + scanner::kAnswerDeadlineMs +|pacer.nowMs() + scanner::kAnswerDeadlineMs + 1 +|link_answer_wait_test transfer_tests link_port_connection_test"
    "deadline-without-round-trip|src/link/answer_wait.cpp|std::int64_t{net::kRoundTripsAllowed} * channel.port().roundTripMs()|0|link_answer_wait_test cli_tests"
    "cli-channels-refuse-500|src/cli/options.cpp|range.last > scanner::kChannels|range.last >= scanner::kChannels|cli_tests"
    "cli-read-ignores-failed-close|src/cli/read_command.cpp|if (const MaybeFailure failure = file.commit()) {|if (const MaybeFailure failure = file.commit(); failure ? false : false) {|cli_tests"
    "backup-ignores-failed-close|src/memory/backup_taking.cpp|if (const MaybeFailure failure = Settle(services, when, opened, true, taken.path)) {|if (const MaybeFailure failure = Settle(services, when, opened, true, taken.path); failure ? false : false) {|memory_tests cli_tests"
    "backup-takes-foreign-answers|src/memory/backup_taking.cpp|whole = taken.read.findings.allOwn();|whole = true;|memory_tests cli_tests"
    "cli-clash-unchecked|src/cli/file_checks.cpp|if (same(written, other.path)) {|if (false) {|cli_tests"
    "port-opened-unclean|src/platform/clean_port.cpp|openFailure_ = drain();|openFailure_ = std::nullopt;|clean_port_test cli_tests"
    "telnet-answers-what-changes-nothing|src/platform/net/com_port_client.cpp|if (us_.insert(option).second) {|if (us_.insert(option).second or true) {|platform_net_test"
    "ser2net-busy-not-told|src/platform/net/network_trouble.cpp|if (line == kInUse) {|if (false) {|platform_net_test"
    "new-file-committed-cut-short|src/platform/std/std_new_file.cpp|        if (failure_) {|        if (false) {|std_files_test"
    "new-file-replaces-read-only|src/platform/std/std_new_file.cpp|if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {|if (false) {|std_files_test"
    "new-file-left-behind|src/platform/std/std_new_file.cpp|~FdNewFile() override { discard(); }|~FdNewFile() override {}|std_files_test"
    "lost-results-still-done|src/cli/stdio_files.cpp|exit_code::kNotDone ? exit_code::kFileError|exit_code::kNotDone ? status|cli_tests"
    "monitor-ends-at-last-sighting|src/monitor/tracker.cpp|const Sighting end = open.after ?|const Sighting end = false ?|monitor_test cli_monitor_tests"
    "check-empty-tag-note-lost|src/cli/list_loading.cpp|if (emptyTags > 0) {|if (false) {|cli_tests"
    "check-counts-only-the-lines-said|src/cli/list_loading.cpp|list.unusedLines = plan.unusedCount();|list.unusedLines = list.unused.size();|cli_tests"
    "of-a-kind-keeps-every-one|src/channels/of_a_kind.cpp|if (kind.kept < kShownOfAKind) {|if (true) {|channels_plan_test"
    "read-another-channels-answer-as-none|src/transfer/readback.cpp|if (allCame && NamesOtherChannel(answer, i)) {|if (false) {|transfer_tests cli_tests"
    "read-moved-answers-as-another-channels|src/transfer/readback.cpp|const bool allCame = replies::CountAnswers(ours) >= count * perChannel;|const bool allCame = true;|transfer_tests cli_tests"
    "tag-old-not-logged|src/cli/tag_command.cpp|if (!KeepInLog(env, entry)) {|if (false) {|cli_tests"
    "monitor-one-sighting-of-each-counts|src/monitor/tracker.cpp|candidate_->units != signal.units) {|false) {|monitor_test"
    "activity-longest-is-the-last|src/monitor/summary.cpp|row.longestMs = std::max(row.longestMs, t.ms);|row.longestMs = t.ms;|monitor_test"
    "picture-bars-by-transmissions|src/monitor/activity_picture.cpp|row.barWidth = std::max(static_cast<double>(row.airtimeMs) /|row.barWidth = std::max(static_cast<double>(row.transmissions) /|monitor_test"
    "picture-tick-before-start|src/monitor/activity_picture.cpp|(localFrom / step + (localFrom % step != 0 ? 1 : 0)) * step|(localFrom / step) * step|monitor_test"
    "monitor-log-replaced|src/cli/monitor_support.cpp|env.files.append(path)|env.files.create(path)|cli_monitor_tests"
    "keep-takes-partial-as-whole|src/memory/backup_folder.cpp|entry.whole = WholeBackup(contents) && Restorable(contents) && !IsPartialName(path);|entry.whole = WholeBackup(contents) && Restorable(contents);|memory_tests cli_tests"
    "keep-takes-any-name|src/memory/backup_folder.cpp|name ? Entry(files, path, *name) : std::nullopt|Entry(files, path, name.value_or(BackupNameParts{}))|memory_tests cli_tests"
    "restore-past-a-refused-clear|src/memory/restore_plan.cpp|done.answer.rfind(\"OK\", 0) == 0 ? ClearDone::End::Cleared : ClearDone::End::NotCleared;|ClearDone::End::Cleared;|memory_tests cli_tests"
    "backup-saved-though-unrestorable|src/memory/backup_taking.cpp|whole = taken.readerProblems.empty();|whole = true;|memory_tests cli_tests"
    "append-leaves-cut-record|src/platform/std/std_files.cpp|if (failure && written > 0) {|if (false) {|std_files_append_test"
    "monitor-header-twice|src/cli/monitor_support.cpp|format == RecordFormat::Csv && start.fresh && !start.exists|false|cli_monitor_tests"
    "activity-refuses-cut-line|src/monitor/log_reader.cpp|        if (cut) {|        if (false) {|monitor_test cli_monitor_tests"
    "memory-move-drops-displaced|src/channels/memory_image.cpp|changes.push_back({left[i], image.at(displaced[i])});|changes.push_back({left[i], MemoryChannel{}});|channels_memory_test"
    "frequency-takes-decimal-comma|src/channels/memory_edits.cpp|if (text.find(',') != std::string_view::npos) {|if (false) {|channels_memory_test"
    "paste-lets-a-bad-row-through|src/channels/memory_clipboard.cpp|        if (result_.refused()) {|        if (false) {|channels_memory_test"
    "monitor-takes-an-unconfirmed-name|src/monitor/tracker.cpp|if (naming_ && naming_->units == units) {|if (naming_) {|monitor_test"
    "cli-takes-squelch-reports-for-answers|src/cli/session.cpp|quiet_(port_), channel_(quiet_, console_, state_),|quiet_(port_), channel_(port_, console_, state_),|cli_tests"
    "pair-read-one-deadline|src/transfer/readback.cpp|LinePacing pacing(context, pace == ReadPace::InPairs);|LinePacing pacing(context);|transfer_tests"
    "answer-deadline-never-moves|src/link/answer_wait.cpp|deadline = pacer.nowMs() + allowance;|(void)allowance;|link_answer_wait_test transfer_tests"
    "monitor-takes-an-impossible-frequency|src/monitor/poll_answers.cpp|if (*units != 0 && (|if (false && (|monitor_test"
    "monitor-clean-watch-understanding-none|src/cli/monitor_command.cpp|if (UnderstoodNone(watch.understanding()) && end != End::Gone|if (false && end != End::Gone|cli_monitor_tests"
    "face-awaits-e-held|src/face/poller.cpp|request.answered = Answered(press);|request.answered = true;|face_test"
    "face-display-line-cut-taken|src/face/display.cpp|        why = \"cut short\";|        return rest.substr(2, std::min(width, rest.size() - 2));|face_test"
)

field() { # field N LINE
    local IFS='|'
    read -r -a parts <<<"$2"
    printf '%s' "${parts[$1]}"
}

check_only=false
if [ "${1:-}" = --check ]; then
    check_only=true
    shift
fi
if [ "${1:-}" = --list ]; then
    for f in "${faults[@]}"; do printf '%-30s %s\n' "$(field 0 "$f")" "$(field 1 "$f")"; done
    exit 0
fi
chosen=("$@")
selected=()
for f in "${faults[@]}"; do
    name="$(field 0 "$f")"
    if [ ${#chosen[@]} -eq 0 ] || printf '%s\n' "${chosen[@]}" | grep -qx "$name"; then
        selected+=("$f")
    fi
done
if [ ${#selected[@]} -eq 0 ]; then
    echo "no such fault: $*  (scripts/mutants.sh --list names them)" >&2
    exit 2
fi

# The copy: the files git knows, as they are in the working tree. A file is copied
# only when it differs, with a fresh time, so the build sees every change and nothing
# else (a file put back after a fault keeps its newer time and is rebuilt).
sources() {
    if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$top" ls-files -z --cached --others --exclude-standard
    else # an unpacked tarball: everything but the build folders
        (cd "$top" && find . -path './build*' -prune -o -path ./.git -prune -o -type f -print0)
    fi
}
mkdir -p "$copy"
sources |
    while IFS= read -r -d '' path; do
        [ -f "$top/$path" ] || continue
        if ! cmp -s "$top/$path" "$copy/$path"; then
            mkdir -p "$(dirname "$copy/$path")"
            cp "$top/$path" "$copy/$path"
        fi
    done

# A fault whose text the code no longer holds is said before anything is built, all
# of them at once: the code it guarded has changed, and the fault must follow it.
stale=0
for f in "${selected[@]}"; do
    file="$(field 1 "$f")"
    from="$(field 2 "$f")"
    text="$(cat "$copy/$file" 2>/dev/null || true)"
    rest="${text#*"$from"}"
    if [ "$rest" = "$text" ] || [[ "$rest" == *"$from"* ]]; then
        echo "$(field 0 "$f"): the text to replace is not in $file exactly once: $from" >&2
        stale=$((stale + 1))
    fi
done
[ $stale -eq 0 ] || exit 1
if $check_only; then
    echo "the texts of all ${#selected[@]} faults are in their files"
    exit 0
fi

cmake -S "$copy" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELDRIX_GUI=OFF \
    -DVELDRIX_CLI=OFF -DVELDRIX_WERROR=OFF >/dev/null

programs() { # the test programs a fault names, as paths in the build
    local p
    for p in $1; do find "$build/tests" -type f -name "$p" -perm -u+x | head -n 1; done
}
targets() {
    local t args=()
    for t in $1; do args+=(--target "$t"); done
    printf '%s\n' "${args[@]}"
}
run_tests() { # 0 when every program passes
    local program status=0
    for program in $(programs "$1"); do
        timeout 300 "$program" --gtest_brief=1 >"$work/last.log" 2>&1 || status=1
        [ $status -eq 0 ] || return 1
    done
    return 0
}

# Every fault's programs must pass on the tree as it is, or a failure says nothing.
all_programs=""
for f in "${selected[@]}"; do all_programs+=" $(field 4 "$f")"; done
all_programs="$(tr " " "\n" <<<"$all_programs" | sed "/^$/d" | sort -u | tr "\n" " ")"
mapfile -t build_args < <(targets "$all_programs")
cmake --build "$build" "${build_args[@]}" >"$work/build.log" 2>&1 || {
    cat "$work/build.log" >&2
    exit 1
}
if ! run_tests "$all_programs"; then
    echo "the tests fail without any fault planted:" >&2
    cat "$work/last.log" >&2
    exit 1
fi

restore() { cp "$top/$1" "$copy/$1"; }
survived=0
for f in "${selected[@]}"; do
    name="$(field 0 "$f")"
    file="$(field 1 "$f")"
    from="$(field 2 "$f")"
    to="$(field 3 "$f")"
    tests="$(field 4 "$f")"
    text="$(<"$copy/$file")"
    rest="${text#*"$from"}"
    if [ "$rest" = "$text" ] || [[ "$rest" == *"$from"* ]]; then
        echo "$name: the text to replace is not in $file exactly once: $from" >&2
        exit 1
    fi
    trap 'restore "$file"' EXIT
    printf '%s\n' "${text/"$from"/"$to"}" >"$copy/$file"
    mapfile -t build_args < <(targets "$tests")
    if ! cmake --build "$build" "${build_args[@]}" >"$work/build.log" 2>&1; then
        echo "$name: the fault does not build" >&2
        tail -n 20 "$work/build.log" >&2
        exit 1
    fi
    if run_tests "$tests"; then
        echo "SURVIVED  $name ($file): $tests pass with it"
        survived=$((survived + 1))
    else
        echo "caught    $name"
    fi
    restore "$file"
    trap - EXIT
done

if [ $survived -gt 0 ]; then
    echo "$survived of ${#selected[@]} faults survived the tests" >&2
    exit 1
fi
echo "all ${#selected[@]} faults caught"
