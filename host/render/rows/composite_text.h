// A text a report builds in one field from captions and values ("Filial: 1 - Matriz",
// "Nr. Lcto: 12   Data Lcto: 01/07/2026 ..."), declared by the report as the sequence of its
// pieces, and split back into its named parts.
//
// Declaration (JSON array, in the layout's "texts" object under the text's name), pieces in order:
//   "Filial: "                      a caption that must stand there;
//   ["Fornecedor: ", "Cliente: "]   one of these captions;
//   {"part": "estab"}               a value, up to where the next caption stands (the first place
//                                   the rest matches from; with "greedy": true the last), or to
//                                   the end of the text when it is the last piece; with
//                                   "shortens": true the part that gives way when the printed
//                                   line is full (what follows it is printed whole).
// The pieces cover the whole text, from its start to its end. Two values never follow each other. A
// text with pieces that are there or not is declared as two texts, tried in order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace retidos::host {

struct TextPiece {
  std::vector<std::string> Captions;  // a caption piece: the captions it may be
  std::string Part;                   // a value piece: its name
  bool Greedy = false;
  bool Shortens = false;
};

// The parts of a text that matched, as (name, value) views into the declaration and the text, in
// declaration order.
using TextParts = std::vector<std::pair<std::string_view, std::string_view>>;

// The value of the part of that name; empty when there is none.
std::string_view PartOf(const TextParts& parts, std::string_view name);

class CompositeText {
 public:
  // REQUIRES: declaration is an array of pieces as above; raises std::invalid_argument otherwise.
  explicit CompositeText(const nlohmann::json& declaration);

  // Whether text is made of the pieces; on success parts holds every value that was there.
  bool Split(std::string_view text, TextParts& parts) const;

  // Where the part that shortens ends in text: what follows it must be printed whole. npos when
  // no part shortens or text is not made of the pieces.
  size_t EndOfShorteningPart(std::string_view text) const;

 private:
  std::vector<TextPiece> pieces_;
  std::string shortening_;  // the part that shortens; empty: none
};

}  // namespace retidos::host
