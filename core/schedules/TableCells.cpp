/*
 * Turns arbitrary bytes into table cells, in two ways. TextCell is for display: PrintableText
 * steps through the text by Utf8CharLength and escapes what it must, then the formula guard and
 * the quotes are added. ReversibleTextCell skips the escaping, so that ReadBackTextCell can
 * restore the bytes once the quotes are undone.
 */
#include "core/schedules/TableCells.h"

#include "core/schedules/ScheduleText.h"

namespace quillet {

namespace {

bool Continuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

void AppendEscaped(std::string& Out, unsigned char Byte) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  Out += "\\x";
  Out += Digits[Byte >> 4];
  Out += Digits[Byte & 0x0F];
}

}  // namespace

std::size_t Utf8CharLength(std::string_view Text) {
  if (Text.empty()) return 0;
  const auto Byte = [&Text](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char Lead = Byte(0);
  if (Lead < 0x80) return 1;
  // The lead byte gives the length and the range of the second byte that
  // excludes overlong forms, surrogates and code points beyond U+10FFFF.
  std::size_t Length = 0;
  unsigned char Low = 0x80, High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    // E0 9F BF would give U+07FF, which fits in two bytes; ED A0 80 would give the surrogate
    // U+D800.
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so that Byte(1) and the loop below stay inside Text.
  if (Text.size() < Length || Byte(1) < Low || Byte(1) > High) return 0;
  for (std::size_t I = 2; I < Length; ++I)
    if (!Continuation(Byte(I))) return 0;
  return Length;
}

std::string PrintableText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  while (!Text.empty()) {
    const std::size_t Length = Utf8CharLength(Text);
    const auto Lead = static_cast<unsigned char>(Text.front());
    // U+009B is C2 9B and comes out as \xC2\x9B, while C2 A0 is kept.
    const bool Control = Length == 1 ? (Lead < 0x20 && Lead != '\t' && Lead != '\n' && Lead != '\r') || Lead == 0x7F
                                     : Length == 2 && Lead == 0xC2 && static_cast<unsigned char>(Text[1]) < 0xA0;
    if (Length == 0) {
      AppendEscaped(Out, Lead);
      // Dropping a single byte keeps a good character after a cut one: C3 41 gives \xC3A.
      Text.remove_prefix(1);
      continue;
    }
    for (std::size_t I = 0; I < Length; ++I) {
      if (Control)
        AppendEscaped(Out, static_cast<unsigned char>(Text[I]));
      else
        Out += Text[I];
    }
    Text.remove_prefix(Length);
  }
  return Out;
}

bool BeginsAsFormula(std::string_view Text) {
  return !Text.empty() && std::string_view("=+-@\t\r").find(Text.front()) != std::string_view::npos;
}

std::string TextCell(std::string_view Text, char Separator) {
  std::string Printable = PrintableText(Text);
  if (BeginsAsFormula(Printable)) Printable.insert(0, 1, '\'');
  return QuoteCell(Printable, Separator);
}

std::string ReversibleTextCell(std::string_view Text, char Separator) {
  // A leading ' gets a second one because ReadBackTextCell drops one: 'a is written as ''a.
  if (BeginsAsFormula(Text) || Text.starts_with('\'')) return QuoteCell("'" + std::string(Text), Separator);
  return QuoteCell(Text, Separator);
}

std::string ReadBackTextCell(std::string_view Cell) {
  if (Cell.starts_with('\'')) Cell.remove_prefix(1);
  return std::string(Cell);
}

}  // namespace quillet
