# Prints every include directive of the files it reads as file:line:#include <operand>, found as the
# compiler finds one: lines joined at a trailing backslash, each comment a space, string, character and
# raw string literals passed over, and a directive wherever "#" (or "%:") is the first token of a line
# and include, include_next or import the next. A file that starts with "#!" is a script, which no
# compiler takes.
FNR == 1 {
  script = /^#!/
  block = 0
  raw = ""
  joined = 0
}
script {
  next
}
{
  text = $0
  sub(/\r$/, "", text)
  if (!joined) {
    first = FNR
    held = ""
  }
  text = held text
  if (text ~ /\\$/) {
    held = substr(text, 1, length(text) - 1)
    joined = 1
    next
  }
  joined = 0
  # A line that starts inside a raw string starts no directive.
  lead = raw == ""
  code = ""
  while (text != "") {
    if (raw != "") {
      i = index(text, raw)
      if (i == 0) {
        text = ""
      } else {
        text = substr(text, i + length(raw))
        raw = ""
        code = code "\"\""
      }
      continue
    }
    if (block) {
      i = index(text, "*/")
      if (i == 0) {
        text = ""
      } else {
        text = substr(text, i + 2)
        block = 0
      }
      continue
    }
    if (!match(text, /\/[\/*]|["']/)) {
      code = code text
      break
    }
    code = code substr(text, 1, RSTART - 1)
    tok = substr(text, RSTART, RLENGTH)
    text = substr(text, RSTART + RLENGTH)
    # Within <...> of an include all is the header's name.
    if (lead && code ~ /^[ \t]*(#|%:)[ \t]*(include(_next)?|import)[ \t]*<[^>]*$/) {
      code = code tok
      continue
    }
    if (tok == "//") {
      break
    }
    if (tok == "/*") {
      block = 1
      code = code " "
      continue
    }
    prev = ""
    if (match(code, /[A-Za-z0-9_.]+$/))
      prev = substr(code, RSTART)
    if (tok == "'" && prev ~ /^[0-9.]/) {
      # a digit separator
      code = code tok
    } else if (tok == "\"" && prev ~ /^(u8|u|U|L)?R$/ && match(text, /^[^ ()\\\t]*\(/)) {
      raw = ")" substr(text, 1, RLENGTH - 1) "\""
      text = substr(text, RLENGTH + 1)
    } else {
      if (tok == "\"")
        found = match(text, /^([^"\\]|\\.)*"/)
      else
        found = match(text, /^([^'\\]|\\.)*'/)
      if (!found)
        RLENGTH = length(text)
      code = code tok substr(text, 1, RLENGTH)
      text = substr(text, RLENGTH + 1)
    }
  }
  if (lead && match(code, /^[ \t]*(#|%:)[ \t]*(include(_next)?|import)/)) {
    operand = substr(code, RSTART + RLENGTH)
    if (operand == "" || operand ~ /^[^A-Za-z0-9_]/) {
      sub(/^[ \t]+/, "", operand)
      sub(/[ \t]+$/, "", operand)
      print FILENAME ":" first ":#include " operand
    }
  }
}
