// The interface of the page renderers.
#pragma once

#include <string>

namespace retidos::host {

struct Document;

// Draws finished pages. Implementations: PDF and plain text.
class Renderer {
 public:
  virtual ~Renderer();
  // Writes the document to the stream-like sink at path ("-" is standard output for text).
  // REQUIRES: path is writable; the caller handles temporary names and renaming.
  virtual void Render(const Document& document, const std::string& path) = 0;
};

}  // namespace retidos::host
