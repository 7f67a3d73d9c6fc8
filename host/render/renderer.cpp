/*
 * Holds the out-of-line definition of the abstract renderer's virtual destructor.
 */
#include "host/render/renderer.h"

namespace retidos::host {

Renderer::~Renderer() = default;

}  // namespace retidos::host
