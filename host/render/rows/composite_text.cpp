/*
 * Splits a text into named values by walking the declared pieces with backtracking. The
 * constructor turns the JSON declaration into checked pieces, and Split runs a Matcher over them:
 * From handles one piece at one position, Value proposes ends for a value piece, and Ends goes
 * back into From for the rest. The parts found are views, so the text and the CompositeText must
 * outlive them.
 */
#include "host/render/rows/composite_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace retidos::host {

namespace {

using Json = nlohmann::json;

TextPiece ReadPiece(const Json& piece) {
  TextPiece read;
  if (piece.is_string()) {
    read.Captions.push_back(piece.get<std::string>());
  } else if (piece.is_array()) {
    for (const Json& caption : piece) read.Captions.push_back(caption.get<std::string>());
  } else if (piece.is_object() && piece.contains("part")) {
    read.Part = piece.at("part").get<std::string>();
    read.Greedy = piece.value("greedy", false);
    read.Shortens = piece.value("shortens", false);
  }
  const bool emptyCaption = std::any_of(read.Captions.begin(), read.Captions.end(),
                                        [](const auto& c) { return c.empty(); });
  // An empty caption would match at every place, and an entry with neither caption nor part could
  // never match, so both are refused.
  if ((read.Part.empty() && read.Captions.empty()) || emptyCaption) {
    throw std::invalid_argument("parte de texto composto inválida: " + piece.dump());
  }
  return read;
}

// The places from pos on where one of the caption piece's captions starts.
std::vector<size_t> CaptionPlaces(std::string_view text, size_t pos, const TextPiece& caption) {
  std::vector<size_t> places;
  for (const std::string& c : caption.Captions) {
    for (size_t at = text.find(c, pos); at != std::string_view::npos; at = text.find(c, at + 1)) {
      places.push_back(at);
    }
  }
  std::sort(places.begin(), places.end());
  // Two captions can start at one place, as "Data" and "Data Lcto: " do. From tries both there, so
  // one entry is enough.
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

class Matcher {
 public:
  Matcher(const std::vector<TextPiece>& pieces, std::string_view text, TextParts& parts)
      : pieces_(pieces), text_(text), parts_(parts) {}

  bool From(size_t index, size_t pos) {
    // Pieces and text must run out together: text left after the last piece is a failed match.
    if (index == pieces_.size()) return pos == text_.size();
    const TextPiece& piece = pieces_[index];
    if (!piece.Part.empty()) return Value(index, pos);
    for (const std::string& caption : piece.Captions) {
      // A caption that fits is given up again when the rest does not match, so a shorter
      // alternative cannot hide a longer one.
      if (text_.substr(pos).starts_with(caption) && From(index + 1, pos + caption.size())) {
        return true;
      }
    }
    return false;
  }

 private:
  // A value runs to the end of the text, or to a place where the caption after it stands: the
  // first such place the rest matches from, or with Greedy the last.
  bool Value(size_t index, size_t pos) {
    const TextPiece& piece = pieces_[index];
    if (index + 1 == pieces_.size()) return Ends(piece, pos, text_.size(), index);
    const std::vector<std::string>& captions = pieces_[index + 1].Captions;
    if (captions.size() > 1) {
      std::vector<size_t> ends = CaptionPlaces(text_, pos, pieces_[index + 1]);
      if (piece.Greedy) std::reverse(ends.begin(), ends.end());
      for (const size_t end : ends) {
        if (Ends(piece, pos, end, index)) return true;
      }
      return false;
    }
    // One caption: its places are found one at a time, from the start or from the end.
    const std::string& caption = captions.front();
    // For a value, " - " and a value, "A - B - C" splits at 1 into "A" and "B - C"; with Greedy it
    // splits at 5 into "A - B" and "C".
    size_t end = piece.Greedy ? text_.rfind(caption) : text_.find(caption, pos);
    while (end != std::string_view::npos && end >= pos) {
      if (Ends(piece, pos, end, index)) return true;
      // At 0, end - 1 would wrap round to npos and rfind would start over from the end of the
      // text.
      if (piece.Greedy && end == 0) break;
      end = piece.Greedy ? text_.rfind(caption, end - 1) : text_.find(caption, end + 1);
    }
    return false;
  }

  // Whether the value may end at end: the rest matches from there (otherwise it is taken back).
  bool Ends(const TextPiece& piece, size_t pos, size_t end, size_t index) {
    const size_t size = parts_.size();
    // Added before the rest is tried, which keeps the parts in declaration order.
    parts_.emplace_back(piece.Part, text_.substr(pos, end - pos));
    if (From(index + 1, end)) return true;
    parts_.resize(size);
    return false;
  }

  const std::vector<TextPiece>& pieces_;
  std::string_view text_;
  TextParts& parts_;
};

}  // namespace

CompositeText::CompositeText(const nlohmann::json& declaration) {
  if (!declaration.is_array() || declaration.empty()) {
    throw std::invalid_argument("um texto composto é uma lista de partes");
  }
  for (const Json& piece : declaration) {
    pieces_.push_back(ReadPiece(piece));
    if (pieces_.back().Shortens) shortening_ = pieces_.back().Part;
    const size_t n = pieces_.size();
    // Value takes the first caption of the piece after it without checking its kind; refusing
    // neighbouring values guarantees there is one.
    if (n > 1 && !pieces_[n - 1].Part.empty() && !pieces_[n - 2].Part.empty()) {
      throw std::invalid_argument("duas partes de valor seguidas em um texto composto");
    }
  }
}

std::string_view PartOf(const TextParts& parts, std::string_view name) {
  for (const auto& [part, value] : parts) {
    if (part == name) return value;
  }
  return {};
}

bool CompositeText::Split(std::string_view text, TextParts& parts) const {
  parts.clear();
  // A failed match leaves parts empty, since each Ends removes what it added.
  return Matcher(pieces_, text, parts).From(0, 0);
}

size_t CompositeText::EndOfShorteningPart(std::string_view text) const {
  TextParts parts;
  if (shortening_.empty() || !Split(text, parts)) return std::string_view::npos;
  const std::string_view part = PartOf(parts, shortening_);
  // A missing part is a null view, while a matched but empty value points into the text and still
  // has an end.
  if (part.data() == nullptr) return std::string_view::npos;
  // In "Filial: Matriz  Data: 01" with "Matriz" as the shortening part, the part starts at 8 and
  // has 6 characters, so the result is 14.
  return static_cast<size_t>(part.data() - text.data()) + part.size();
}

}  // namespace retidos::host
