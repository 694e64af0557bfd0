"""Readers of the two quiz formats Moodle imports, written from Moodle's own
description of them and independent of the program's writers: a GIFT parser
and a Moodle XML reader, and Moodle's rules for marking a pupil's answer
(short answers: case ignored, "*" a wildcard unless written "\\*"; numbers:
blanks between digit groups ignored, the decimal mark and the digit groups'
separator of the pupil's language, a power of ten typed "e-1" or "x10^-1").

The XML reader reads as Moodle's does: outside CDATA, a run of blanks
between an entity and a character beyond ASCII is lost.
"""

import re
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field
from fractions import Fraction


@dataclass
class Question:
    category: str
    name: str
    text: str
    kind: str  # "numerical" or "shortanswer"
    answers: list = field(default_factory=list)  # (text, fraction, tolerance)


class GiftError(Exception):
    pass


_SPECIAL = "~=#{}:"


def _unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt in _SPECIAL or nxt == "\\":
                out.append(nxt)
                i += 2
                continue
            if nxt == "n":
                out.append("\n")
                i += 2
                continue
        out.append(c)
        i += 1
    return "".join(out)


def _split_unescaped(text, chars):
    """Splits at each unescaped character of `chars`, keeping the character."""
    parts = []
    current = ""
    marks = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            current += text[i : i + 2]
            i += 2
            continue
        if c in chars:
            parts.append(current)
            marks.append(c)
            current = ""
        else:
            current += c
        i += 1
    parts.append(current)
    return parts, marks


def _find_unescaped(text, char, start=0):
    i = start
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == char:
            return i
        i += 1
    return -1


def _strip_comments(block):
    return "\n".join(
        line for line in block.split("\n") if not line.lstrip().startswith("//")
    )


def parse_gift(source):
    """The questions of a GIFT file, each under its $CATEGORY."""
    category = ""
    questions = []
    for block in re.split(r"\n\s*\n", source.replace("\r\n", "\n")):
        block = _strip_comments(block).strip()
        if not block:
            continue
        if block.startswith("$CATEGORY:"):
            category = block[len("$CATEGORY:") :].strip()
            continue
        name = ""
        if block.startswith("::"):
            end = _find_unescaped(block, ":", 2)
            if end < 0 or block[end : end + 2] != "::":
                raise GiftError("unterminated title: " + block[:60])
            name = _unescape(block[2:end])
            block = block[end + 2 :]
        fmt = ""
        m = re.match(r"\s*\[(html|moodle|plain|markdown)\]", block)
        if m:
            fmt = m.group(1)
            block = block[m.end() :]
        open_at = _find_unescaped(block, "{")
        if open_at < 0:
            raise GiftError("no answer block: " + block[:60])
        close_at = _find_unescaped(block, "}", open_at)
        if close_at < 0:
            raise GiftError("unterminated answer block: " + block[:60])
        if block[close_at + 1 :].strip() and _find_unescaped(block, "{", close_at) >= 0:
            raise GiftError("two answer blocks: " + block[:60])
        text = _unescape((block[:open_at] + block[close_at + 1 :]).strip())
        body = block[open_at + 1 : close_at].strip()
        q = Question(category, name, text, "")
        if body.startswith("#"):
            q.kind = "numerical"
            for part in _split_unescaped(body[1:], "=")[0]:
                part = part.strip()
                if not part:
                    continue
                fraction = 100
                m = re.match(r"%(-?\d+(?:\.\d+)?)%", part)
                if m:
                    fraction = float(m.group(1))
                    part = part[m.end() :]
                value, _, tolerance = _unescape(part).partition(":")
                q.answers.append((value.strip(), fraction, float(tolerance or 0)))
        else:
            parts, marks = _split_unescaped(body, "=~")
            if parts[0].strip():
                raise GiftError("text before the first answer: " + body[:60])
            for mark, part in zip(marks, parts[1:]):
                part = part.strip()
                fraction = 100 if mark == "=" else 0
                m = re.match(r"%(-?\d+(?:\.\d+)?)%", part)
                if m:
                    fraction = float(m.group(1))
                    part = part[m.end() :]
                part = part.split("#", 1)[0] if _find_unescaped(part, "#") >= 0 else part
                q.answers.append((_unescape(part).strip(), fraction, 0.0))
            if marks and all(m == "=" for m in marks):
                q.kind = "shortanswer"
            else:
                q.kind = "multichoice"
        q.format = fmt
        questions.append(q)
    return questions


def _as_moodle_reads(source):
    """The source with what Moodle's XML reader loses left out: its parser
    hands over the text in pieces, cut at each entity and before a character
    beyond ASCII, and drops a piece that is only blanks."""
    parts = re.split(r"(<!\[CDATA\[.*?\]\]>)", source, flags=re.S)
    for k in range(0, len(parts), 2):
        parts[k] = re.sub(r"(&#?\w+;)[ \t\r\n]+(?=[^\x00-\x7f])", r"\1", parts[k])
    return "".join(parts)


def parse_moodle_xml(source):
    root = ElementTree.fromstring(_as_moodle_reads(source))
    if root.tag != "quiz":
        raise ValueError("not a Moodle quiz")
    category = ""
    questions = []
    for node in root.findall("question"):
        kind = node.get("type")
        if kind == "category":
            category = node.findtext("category/text", "")
            continue
        q = Question(
            category,
            node.findtext("name/text", ""),
            node.findtext("questiontext/text", ""),
            kind,
        )
        for answer in node.findall("answer"):
            q.answers.append(
                (
                    answer.findtext("text", ""),
                    float(answer.get("fraction", "0")),
                    float(answer.findtext("tolerance", "0") or 0),
                )
            )
        q.usecase = node.findtext("usecase", "0")
        q.grade = Fraction(node.findtext("defaultgrade", "1"))
        questions.append(q)
    return questions


def _shortanswer_pattern(answer, usecase):
    bits = re.split(r"(?<!\\)\*", answer)
    regex = ".*".join(re.escape(bit.replace("\\*", "*")) for bit in bits)
    return re.compile("^" + regex + "$", 0 if usecase else re.IGNORECASE)


_NUMBER = re.compile(
    r"([+-]?(?:\d+(?:\.\d*)?|\.\d+))(?:\s*(?:[eE]|[x*×]\s*10\s*(?:\^|\*\*))\s*([+-]?\d+))?"
)


def moodle_number(response, language):
    """The number Moodle's numerical type reads in a response, or None:
    language "fr" takes a comma for the decimal mark, "en" for the digit
    groups' separator."""
    typed = re.sub(r"(?<=\d)[ \u00a0\u202f](?=\d)", "", response.strip())
    typed = typed.replace(",", ".") if language == "fr" else typed.replace(",", "")
    m = _NUMBER.fullmatch(typed)
    if not m:
        return None
    value = Fraction(m.group(1))
    return value * Fraction(10) ** int(m.group(2)) if m.group(2) else value


def marks(question, response, language="fr"):
    """The fraction Moodle gives a pupil's response, 0 to 100, the pupil's
    profile in `language` for a numerical question."""
    response = response.strip()
    best = 0
    for text, fraction, tolerance in question.answers:
        if question.kind == "numerical":
            got = moodle_number(response, language)
            if got is None:
                continue
            if abs(got - Fraction(text)) <= Fraction(tolerance):
                best = max(best, fraction)
        elif question.kind == "shortanswer":
            if _shortanswer_pattern(text, getattr(question, "usecase", "0") == "1").match(
                response
            ):
                best = max(best, fraction)
    return best
