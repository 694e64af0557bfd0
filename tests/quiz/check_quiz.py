#!/usr/bin/env python3
"""Reads the GIFT and Moodle XML files vexalor-cli writes for sheets of every
kind and level and for tests, with readers of its own (quiz_readers.py), and
checks them against the items the same command gives as JSON: one question
per item in a category per version, its text the item as printed once
Moodle has read it, each marked right for the answer as printed and the
forms a pupil types, wrong for another answer and for the question typed
back, a numerical question only for a whole number asked as a value (read
with a French and an English profile alike), a test's marks adding up to
its total exactly; and the same with instructions that hold control
characters or pasted lines.

Usage: check_quiz.py VEXALOR_CLI SCRATCH_FOLDER
"""

import html
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from fractions import Fraction

from quiz_readers import GiftError, marks, parse_gift, parse_moodle_xml

KINDS = ["puiss1", "puiss2", "regles", "decomp", "p10nb", "nbp10"]
# The kinds whose questions ask a value, whatever its writing: the others
# ask a form (a decimal writing, a scientific notation, a power, a product).
VALUE_KINDS = {"puiss1", "puiss2"}
LANGUAGES = ("fr", "en")
SUPERSCRIPTS = dict(zip("⁰¹²³⁴⁵⁶⁷⁸⁹⁻⁺⁽⁾", "0123456789-+()"))
failures = []


def run(cli, *args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(args)}: exit {done.returncode}: {done.stderr}")
    return done.stdout


def with_carets(text):
    return re.sub(
        "[" + "".join(SUPERSCRIPTS) + "]+",
        lambda m: "^" + "".join(SUPERSCRIPTS[c] for c in m.group(0)),
        text,
    )


def without_blanks(text):
    return re.sub(r"[ \u00a0]", "", text)


def keyboard_forms(answer):
    """The forms a short answer must take, worked out here: as printed, with
    one of its signs typed the keyboard's way (the minus, no blanks, "^", "x"
    or "*" for ×, a decimal point), and typed with the keyboard's signs
    alone, without blanks. (The rule lists at most 40 spellings, so not
    every mixture of these.)"""
    caret = with_carets(answer)
    forms = {
        answer,
        answer.replace("\u2212", "-"),
        without_blanks(answer),
        caret,
        re.sub(r"(?<=\d),(?=\d)", ".", answer),
        answer.replace("×", "x"),
        answer.replace("×", "*"),
    }
    for times in ("x", "*"):
        forms.add(without_blanks(caret.replace("×", times).replace("\u2212", "-")))
    return forms


def typed_forms(answer):
    """What pupils type for an answer, every mixture of its signs typed
    the keyboard's way, worked out here, not by the program."""
    caret = with_carets(answer)
    forms = {answer, answer.replace("\u2212", "-")}
    for base in (answer, caret, answer.replace("\u2212", "-"), caret.replace("\u2212", "-")):
        for times in ("×", "*", "x"):
            t = base.replace("×", times).replace(" x ", f" {times} ")
            for decimal in (t, re.sub(r"(?<=\d),(?=\d)", ".", t)):
                forms.add(decimal)
                forms.add(re.sub(r"[ \u00a0]", "", decimal))
    return forms


def other_writings(answer, kind):
    """Writings of the answer that the answer-reading rule takes as right
    for the kind's form, worked out here: a decomposition's factors in
    another order or repeated, a scientific notation in e notation, a
    fraction's decimal writing, an even power of a negative base without
    its sign."""
    plain = answer.replace("\u2212", "-")
    out = set()
    if kind == "decomp" and " × " in answer:
        factors = answer.split(" × ")
        out.add(" × ".join(reversed(factors)))
        expanded = []
        for f in factors:
            m = re.fullmatch(r"(\d+)([" + "".join(SUPERSCRIPTS) + "]*)", f)
            times = int("".join(SUPERSCRIPTS[c] for c in m.group(2)) or 1)
            expanded += [m.group(1)] * times
        if len(expanded) <= 12:
            out.add("x".join(expanded))
    m = re.fullmatch(r"(-?[\d,]+) × 10([" + "".join(SUPERSCRIPTS) + "]+)", plain)
    if kind == "nbp10" and m:
        exponent = "".join(SUPERSCRIPTS[c] for c in m.group(2))
        out.add(f"{m.group(1).replace(',', '.')}e{exponent}")
    m = re.fullmatch(r"(-?)1/([\d ]+)", plain)
    if kind in VALUE_KINDS and m:
        value, places = Fraction(1, int(m.group(2).replace(" ", ""))), 0
        while value.denominator != 1 and places < 4:
            value, places = value * 10, places + 1
        if value.denominator == 1 and places > 0:
            out.add(m.group(1) + "0," + str(value.numerator).zfill(places))
    m = re.fullmatch(r"\(-(\d+)\)([" + "".join(SUPERSCRIPTS) + "]+)", plain)
    if kind == "regles" and m:
        exponent = "".join(SUPERSCRIPTS[c] for c in m.group(2))
        if exponent.isdigit() and int(exponent) % 2 == 0:
            out.add(f"{m.group(1)}^{exponent}")
    return out


def wrong_answer(answer):
    return answer + "1" if answer[-1].isdigit() else answer + "²"


def printed_value(answer):
    """The value of an answer printed as a decimal number, or None."""
    text = re.sub(r"(?<=\d)[ \u00a0](?=\d)", "", answer).replace("\u2212", "-")
    if not re.fullmatch(r"-?\d+(,\d+)?", text):
        return None
    return Fraction(text.replace(",", "."))


def seen_text(question_html):
    """The question as the pupil reads it: superscripts for <sup>, the
    entities read, each run of white space one blank."""
    text = re.sub(
        r"<sup>(.*?)</sup>",
        lambda m: "".join(dict(zip("0123456789-+()", SUPERSCRIPTS))[c] for c in m.group(1)),
        question_html,
    )
    return shown(html.unescape(text))


def check_question(where, q, item, kind):
    if q.kind not in ("numerical", "shortanswer"):
        failures.append(f"{where}: question type {q.kind}")
    if not seen_text(q.text).endswith(" : " + item["q"]):
        failures.append(f"{where}: reads {seen_text(q.text)!r} for {item['q']!r}")
    value = printed_value(item["a"])
    if q.kind == "numerical" and (kind not in VALUE_KINDS or value is None or value.denominator != 1):
        failures.append(f"{where}: {item['a']!r} asked as a number")
    for typed in sorted(keyboard_forms(item["a"]) | other_writings(item["a"], kind)):
        # A number is typed with the keyboard's minus; the forms of a
        # power or a product are not numbers.
        if q.kind == "numerical" and any(c in typed for c in "x*^\u2212"):
            continue
        for language in LANGUAGES:
            if marks(q, typed, language) != 100:
                failures.append(f"{where}: {typed!r} for {item['a']!r} not marked right"
                                f" ({language})")
    for language in LANGUAGES:
        if marks(q, wrong_answer(item["a"]), language) != 0:
            failures.append(f"{where}: a wrong answer marked right ({language})")
        # The question typed back answers nothing where a writing is asked.
        if kind not in VALUE_KINDS:
            for typed in sorted(typed_forms(item["q"]) - typed_forms(item["a"])):
                if marks(q, typed, language) != 0:
                    failures.append(f"{where}: the question typed back, {typed!r}, marked right")


def check(label, questions, versions):
    """versions: [(ref, [(name suffix, item, kind)])] in order."""
    expected = []
    for ref, items in versions:
        for suffix, item, kind in items:
            expected.append((f"$course$/Vexalor/{ref}", f"{ref} {suffix}", item, kind))
    if len(questions) != len(expected):
        failures.append(f"{label}: {len(questions)} questions for {len(expected)} items")
        return
    for q, (category, name, item, kind) in zip(questions, expected):
        where = f"{label} {name}"
        if q.category != category or q.name != name:
            failures.append(f"{where}: category/name {q.category!r} {q.name!r}")
        check_question(where, q, item, kind)


def sheet_items(version):
    out = []
    for r, row in enumerate(version["items"], 1):
        for i, item in enumerate(row):
            out.append((f"{r}{chr(ord('a') + i)}", item, version["kind"]))
    return out


def test_items(version):
    out = []
    for k, section in enumerate(version["sections"], 1):
        for r, row in enumerate(section["items"], 1):
            for i, item in enumerate(row):
                out.append((f"{k}.{r}{chr(ord('a') + i)}", item, section["kind"]))
    return out


def check_marks(label, questions, versions):
    """Each version's marks add up to its total exactly, as Moodle adds
    its decimals."""
    by_category = {}
    for q in questions:
        by_category[q.category] = by_category.get(q.category, 0) + q.grade
    for v in versions:
        total = by_category.get(f"$course$/Vexalor/{v['ref']}", 0)
        if total != Fraction(str(v["total"])):
            failures.append(f"{label} {v['ref']}: marks add up to {float(total)!r},"
                            f" not {v['total']}")


def read_written(cli_output):
    paths = [line for line in cli_output.splitlines() if line.strip()]
    if len(paths) != 1:
        raise SystemExit(f"expected one file, got {paths}")
    with open(paths[0], encoding="utf-8") as f:
        return f.read()


def shown(html_text):
    """The text as a browser shows HTML: each run of white space one blank."""
    return re.sub(r"\s+", " ", html_text)


def one_question_text(label, questions, instruction):
    """Every question's text is the instruction on one line, then the item."""
    for q in questions:
        if not shown(q.text).startswith(instruction + " : "):
            failures.append(f"{label} {q.name}: text {q.text[:60]!r}")


def read_quiz(label, reader, cli_output):
    """The questions of the file written, or none and a fault when the
    reader refuses it."""
    try:
        return reader(read_written(cli_output))
    except (ElementTree.ParseError, GiftError) as e:
        failures.append(f"{label}: unreadable: {e}")
        return None


def check_instructions(cli, scratch):
    """Instructions as typed or pasted: every control character, and line
    ends that GIFT would take for the end of a question."""
    sheet = ["sheet", "--ref", "P1_070319", "--questions", "2"]
    expected = [("P1_070319", sheet_items(json.loads(run(cli, *sheet, "--format", "json"))))]
    # XML 1.0 takes the tab and the line ends and no other control character,
    # and U+FFFE and U+FFFF are no characters.
    for c in [chr(n) for n in range(1, 0x20)] + ["\ufffe", "\uffff"]:
        label = f"instruction with U+{ord(c):04X}"
        out = run(cli, *sheet, "--instruction", f"Calculer{c}vite", "--format", "moodle",
                  "--out", scratch)
        questions = read_quiz(label, parse_moodle_xml, out)
        if questions is None:
            continue
        check(label, questions, expected)
        one_question_text(label, questions, "Calculer vite" if c in "\t\n\r" else "Calculervite")

    # Pasted lines: one question per item all the same.
    pasted = "Calculer\nsans\r\nla calculatrice\n\npuis vérifier"
    one_line = "Calculer sans la calculatrice puis vérifier"
    for fmt, reader in (("gift", parse_gift), ("moodle", parse_moodle_xml)):
        label = f"pasted instruction {fmt}"
        out = run(cli, *sheet, "--instruction", pasted, "--format", fmt, "--out", scratch)
        questions = read_quiz(label, reader, out)
        if questions is None:
            continue
        check(label, questions, expected)
        one_question_text(label, questions, one_line)

    # A test's sections, every control character in one instruction.
    controls = "".join(chr(n) for n in range(1, 0x20)) + "\ufffe"
    texts = ["--instruction", "1:" + pasted, "--instruction", f"2:Simplifier{controls}vite"]
    version = json.loads(run(cli, "test", "--section", "puiss1:1:1", "--section", "regles:2:2",
                             *texts, "--format", "json"))
    firsts = len(test_items({"sections": version["sections"][:1]}))
    for fmt, reader in (("gift", parse_gift), ("moodle", parse_moodle_xml)):
        label = f"test instructions {fmt}"
        out = run(cli, "test", "--ref", version["ref"], *texts, "--format", fmt, "--out", scratch)
        questions = read_quiz(label, reader, out)
        if questions is None:
            continue
        check(label, questions, [(version["ref"], test_items(version))])
        one_question_text(label, questions[:firsts], one_line)
        one_question_text(label, questions[firsts:], "Simplifier vite")


def main():
    cli, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    for kind in KINDS:
        for level in ("1", "2", "3"):
            lines = run(cli, "sheet", kind, "--level", level, "--questions", "40",
                        "--count", "3", "--format", "json")
            versions = [json.loads(line) for line in lines.splitlines()]
            refs = [v["ref"] for v in versions]
            for fmt, reader in (("gift", parse_gift), ("moodle", parse_moodle_xml)):
                questions = []
                for ref in refs:
                    out = run(cli, "sheet", "--ref", ref, "--questions", "40", "--format", fmt,
                              "--out", scratch)
                    questions += reader(read_written(out))
                check(f"{kind} {level} {fmt}", questions,
                      [(v["ref"], sheet_items(v)) for v in versions])

    sections = ["--section", "puiss1:1:3:1", "--section", "regles:3:3:1.5",
                "--section", "p10nb:2:2:0.25", "--section", "nbp10:3:2:2",
                "--section", "decomp:2:2:1", "--section", "puiss2:3:2:1"]
    lines = run(cli, "test", *sections, "--count", "3", "--format", "json")
    versions = [json.loads(line) for line in lines.splitlines()]
    for fmt, reader in (("gift", parse_gift), ("moodle", parse_moodle_xml)):
        questions = []
        for v in versions:
            out = run(cli, "test", "--ref", v["ref"], "--format", fmt, "--out", scratch)
            questions += reader(read_written(out))
        check(f"test {fmt}", questions, [(v["ref"], test_items(v)) for v in versions])
        if fmt == "moodle":
            check_marks("test moodle", questions, versions)

    # A code of the first form, whose rows share their points among three
    # or four items, scaled to 20 and not.
    for scale in ([], ["--scale", "20"]):
        code = ["test", "--ref", "P1S7x1RS5x1.5_070319", *scale]
        version = json.loads(run(cli, *code, "--format", "json"))
        questions = parse_moodle_xml(read_written(run(cli, *code, "--format", "moodle",
                                                      "--out", scratch)))
        check(f"first form {scale}", questions, [(version["ref"], test_items(version))])
        check_marks(f"first form {scale}", questions, [version])

    check_instructions(cli, scratch)

    # One file for a set of versions: every version's category in it.
    out = run(cli, "sheet", "regles", "--count", "4", "--format", "gift", "--out", scratch)
    questions = parse_gift(read_written(out))
    if len({q.category for q in questions}) != 4:
        failures.append("a bundle of 4 versions does not hold 4 categories")

    for failure in failures[:int(os.environ.get("QUIZ_FAULTS_SHOWN", "40"))]:
        print(failure)
    if failures:
        print(f"{len(failures)} faults")
        return 1
    print("quiz files read back right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
