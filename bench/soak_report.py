#!/usr/bin/env python3
"""The report of a soak run that bench/soak.sh kept in a folder.

    bench/soak_report.py [--starts] FOLDER

With --starts only the timed starts are reported. FOLDER holds starts.txt (one timed
start a line: "<start> <first frame> <reported>", the frame "none" when the start showed
none, the last the seconds to the first picture the program reported, "none" without),
start.txt ("<start> <span> <coin settings>"), end.txt ("<end> <exit status> <asked to end>"),
out.txt (the program's output, each line stamped with its moment), frames.txt (the
moment of every shown frame), rss.txt ("<moment> <VmRSS kB>" samples), rss_split.txt
("<moment> <RssAnon kB> <RssFile kB>", taken with them) and run/ (the program's working
folder with save0/ and save1/). Prints the figures and exits non-zero
when a check fails: the program crashed or ended on its own, a step of the play was
never seen, or a bookkeeping or ranking file is missing or invalid in a save folder.
"""
import bisect
import os
import re
import signal
import sys

from save_container import SAVE_FOLDERS, payload_if_valid

CHILD_LINE = re.compile(r"^(\d+\.\d+) \[Create Thread : (\w+)\]")

# The steps of unattended play, each the children that show it.
STEPS = [
    ("attract loop", {"seqMakerLogo", "seqLogo", "seqAttract", "seqTitle", "seqPlayDemoSingle", "seqAttractRanking"}),
    ("credit", {"seqCreditTitle", "seqModeSelect"}),
    ("race", {"seqRaceSingle", "seqRaceTimeAttack", "seqRaceBattle"}),
    ("result", {"seqGoalDemoSingle", "seqGoalDemoIntrude", "seqNameEntryTA", "seqRankingTA", "seqEnding"}),
    ("continue", {"seqContinue", "seqContinueTimeAttack", "seqContinueTimeUp", "seqContinueBattle"}),
    ("game over", {"seqGameOver"}),
    ("attract loop again", {"seqMakerLogo", "seqLogo", "seqAttract", "seqTitle"}),
]
# A single race that runs out of time shows its result inside the race and offers the
# continue straight away: no child of its own stands for the result then.
OPTIONAL_STEPS = {"result"}
RACES = STEPS[2][1]
ATTRACT_START = "seqMakerLogo"
# The maker's logo shows once, at start-up; every later round of the attract loop, and every
# return to it after a play, begins with the game's logo.
ROUND_START = "seqLogo"
BOOKKEEPING = "testmode/book_keeping.lua"
RANKING_FOLDERS = ["ranking/ta", "ranking/bt", "ranking/ta_month", "ranking/bt_month"]


def read_rows(path):
    if not os.path.exists(path):
        return []
    with open(path, errors="replace") as f:
        return [line.split() for line in f if line.strip()]


def percentile(sorted_values, share):
    if not sorted_values:
        return 0.0
    return sorted_values[min(len(sorted_values) - 1, int(share * len(sorted_values)))]


def check_saves(run):
    """Problems with the bookkeeping and ranking files of both save folders, and the
    bookkeeping's counts. A ranking table is written when it first changes, so only the
    files either folder holds are checked, and at least one must be there."""
    problems = []
    names = [BOOKKEEPING]
    for folder in RANKING_FOLDERS:
        found = set()
        for save in SAVE_FOLDERS:
            path = os.path.join(run, save, folder)
            if os.path.isdir(path):
                found |= {f for f in os.listdir(path) if not f.endswith(".tmp")}
        names += [f"{folder}/{f}" for f in sorted(found)]
    if len(names) == 1:
        problems.append("no ranking file in either save folder")
    counts = {}
    for name in names:
        copies = [payload_if_valid(os.path.join(run, save, name)) for save in SAVE_FOLDERS]
        for save, payload in zip(SAVE_FOLDERS, copies):
            if payload is None:
                problems.append(f"{save}/{name} missing or invalid")
        if name == BOOKKEEPING and copies[0] is not None:
            text = copies[0].decode("latin-1")
            counts = {k: int(v) for k, v in re.findall(r"(\w+)\s*=\s*(-?\d+)", text)}
    return len(names), problems, counts


def child_spans(children, end):
    """(start, name) of each child with the moment the next one started."""
    return [(t, name, children[i + 1][0] if i + 1 < len(children) else end) for i, (t, name) in enumerate(children)]


def steps_seen(names):
    """How far the children went through STEPS in order, and how many full rounds."""
    step = 0
    rounds = 0
    for name in names:
        if STEPS[step][0] in OPTIONAL_STEPS and name in STEPS[step + 1][1]:
            step += 1
        if name in STEPS[step][1]:
            step += 1
            if step == len(STEPS):
                rounds += 1
                # The attract loop that closed a round opens the next one.
                step = 1
    return step, rounds


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def report_starts(folder):
    """Prints each timed start's time to its first picture and their median, measured
    from before the program was started to its first buffer swap, then as the program
    itself reports it; the reasons to fail: a start that showed no picture."""
    rows = read_rows(os.path.join(folder, "starts.txt"))
    if not rows:
        return []
    spans = ["none" if row[1] == "none" else float(row[1]) - float(row[0]) for row in rows]
    print_figures("start to the first picture", spans)
    reported = [row[2] if len(row) > 2 else "none" for row in rows]
    if any(r != "none" for r in reported):
        print_figures("the program's own report of its first picture",
                      ["none" if r == "none" else float(r) for r in reported])
    shown = [s for s in spans if s != "none"]
    return [f"{len(rows) - len(shown)} of {len(rows)} timed starts showed no picture"] if len(shown) < len(rows) else []


def print_figures(what, values):
    """One line: `what`, each start's seconds ("none" for a start without one) and the
    median of those there are."""
    figures = ", ".join("none" if v == "none" else f"{v:.2f}" for v in values)
    count = len(values)
    line = f"{what}, {count} start{'s' if count != 1 else ''}: {figures} s"
    known = [v for v in values if v != "none"]
    if known:
        line += f"; median {median(known):.2f} s"
    print(line)


def main(folder):
    failed = report_starts(folder)
    start_row = read_rows(os.path.join(folder, "start.txt"))[0]
    start, span, coins = float(start_row[0]), float(start_row[1]), start_row[2]
    end_row = read_rows(os.path.join(folder, "end.txt"))[0]
    end, status, asked = float(end_row[0]), int(end_row[1]), end_row[2] == "1"

    print(f"soak run in {folder}: {span:.0f} s asked, {end - start:.0f} s run, coin settings: {coins}")
    if status > 128:
        how = f"killed by signal {signal.Signals(status - 128).name}"
    else:
        how = f"exit status {status}"
    if asked:
        print(f"ended on request: {how}")
        if status != 0:
            failed.append(f"the program did not end cleanly on request ({how})")
    else:
        print(f"ended on its own before the span: {how}")
        failed.append(f"the program ended on its own ({how})")

    children = []
    with open(os.path.join(folder, "out.txt"), errors="replace") as f:
        for line in f:
            match = CHILD_LINE.match(line)
            if match:
                children.append((float(match.group(1)), match.group(2)))
    frames = sorted(float(row[0]) for row in read_rows(os.path.join(folder, "frames.txt")))

    if frames:
        print(f"start to the first picture: {frames[0] - start:.2f} s")
    # Start to the first attract frame: the first frame shown once the attract loop's
    # first child has started.
    first_attract = next((t for t, name in children if name == ATTRACT_START), None)
    if first_attract is None:
        failed.append("the attract loop never started")
    else:
        index = bisect.bisect_left(frames, first_attract)
        shown = frames[index] if index < len(frames) else None
        print(f"start to [Create Thread : {ATTRACT_START}]: {first_attract - start:.2f} s; "
              f"to its first frame: {'none' if shown is None else f'{shown - start:.2f} s'}")

    names = [name for _, name in children]
    step, rounds = steps_seen(names)
    print(f"children started: {len(names)}; full rounds attract > credit > race > (result) > continue > "
          f"game over > attract: {rounds}")
    counts = {}
    for name in names:
        counts[name] = counts.get(name, 0) + 1
    print("  " + ", ".join(f"{name} {n}" for name, n in sorted(counts.items(), key=lambda kv: -kv[1])))
    if rounds == 0:
        failed.append(f"no full round of play: stopped before '{STEPS[step][0]}'")
    races = [t for t, name in children if name in RACES]
    credits = [t for t, name in children if name == "seqModeSelect"]
    print(f"credits (mode selects): {len(credits)}, races: {len(races)}")

    # Resident memory over time, and whether it keeps rising once the first credit has
    # loaded what a play needs.
    rss = [(float(t) - start, int(kb)) for t, kb in read_rows(os.path.join(folder, "rss.txt"))]
    if rss:
        print("resident memory (s: MB [child]):")
        spans = child_spans(children, end)
        step_rows = max(1, len(rss) // 40)
        for t, kb in rss[::step_rows]:
            at = next((name for s, name, e in spans if s <= t + start < e), "-")
            print(f"  {t:7.0f}: {kb / 1024:7.1f} [{at}]")
        first_credit = credits[0] - start if credits else None
        after = [(t, kb) for t, kb in rss if first_credit is not None and t >= first_credit]
        if len(after) >= 2:
            n = len(after)
            mean_t = sum(t for t, _ in after) / n
            mean_kb = sum(kb for _, kb in after) / n
            var = sum((t - mean_t) ** 2 for t, _ in after)
            slope = sum((t - mean_t) * (kb - mean_kb) for t, kb in after) / var if var else 0.0
            print(f"after the first credit ({first_credit:.0f} s): min {min(kb for _, kb in after) / 1024:.1f} MB, "
                  f"max {max(kb for _, kb in after) / 1024:.1f} MB, last {after[-1][1] / 1024:.1f} MB, "
                  f"fitted slope {slope * 3600 / 1024:+.1f} MB/hour")
        # The same moment of each round: the first sample after each return to the attract loop.
        returns = [t - start for (t, name), prev in zip(children[1:], names) if name == ROUND_START and prev != name]
        split = [(float(t) - start, int(anon), int(mapped))
                 for t, anon, mapped in read_rows(os.path.join(folder, "rss_split.txt"))]
        marks = []
        for t0 in returns:
            later = [kb for t, kb in rss if t >= t0]
            if not later:
                continue
            marks.append(f"{later[0] / 1024:.1f}")
            later_split = [(anon, mapped) for t, anon, mapped in split if t >= t0]
            if later_split:
                anon, mapped = later_split[0]
                marks[-1] += f" (anonymous {anon / 1024:.1f}, files {mapped / 1024:.1f})"
        if marks:
            print(f"at each return to the attract loop: {', '.join(marks)} MB")

    # Frame times: the gaps between shown frames, overall and for each child.
    gaps = [(frames[i], (frames[i] - frames[i - 1]) * 1000.0) for i in range(1, len(frames))]
    if gaps:
        values = sorted(g for _, g in gaps)
        total = frames[-1] - frames[0]
        print(f"frames shown: {len(frames)} ({len(frames) / total:.1f} per second)")
        print("frame time ms: " + ", ".join(
            f"p{p:g} {percentile(values, p / 100):.1f}" for p in (50, 90, 99, 99.9)) + f", max {values[-1]:.1f}")
        for limit in (20.0, 34.0, 50.0, 100.0):
            over = sum(1 for g in values if g > limit)
            print(f"  over {limit:.0f} ms: {over} ({100.0 * over / len(values):.2f}%)")
        by_child = {}
        spans = child_spans(children, end)
        starts = [s for s, _, _ in spans]
        for t, g in gaps:
            i = bisect.bisect_right(starts, t) - 1
            by_child.setdefault(spans[i][1] if i >= 0 else "(boot)", []).append(g)
        print("by child (frames: p50 / p99 / max ms):")
        for name, values in sorted(by_child.items(), key=lambda kv: -len(kv[1])):
            values.sort()
            print(f"  {name:24s} {len(values):7d}: {percentile(values, 0.5):6.1f} / "
                  f"{percentile(values, 0.99):6.1f} / {values[-1]:7.1f}")
    else:
        failed.append("no frame was shown")

    checked, problems, book = check_saves(os.path.join(folder, "run"))
    print(f"save files checked in save0/ and save1/: {checked}; problems: {len(problems)}")
    for problem in problems:
        print(f"  {problem}")
    failed += problems
    if book:
        print("bookkeeping: " + ", ".join(f"{k} {book[k]}" for k in ("PLAY_COUNT", "SERVICE_COUNT", "COINT_COUNT",
                                                                      "PLAY_TIME") if k in book))

    if failed:
        print("FAILED:")
        for reason in failed:
            print(f"  {reason}")
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--starts":
        sys.exit(1 if report_starts(sys.argv[2]) else 0)
    sys.exit(main(sys.argv[1]))
