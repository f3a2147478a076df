#include <SDL.h>

#include "platform/DirectDraw.h"

namespace pelmora::dd {

struct Font::Impl {
  std::string path;
};

std::unique_ptr<Font> Font::Open(const std::string& path, int, int, std::string& error) {
  error = "cannot open font " + path;
  return nullptr;
}
Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;
const std::string& Font::Path() const { return impl_->path; }
HRESULT Font::Prepare(std::string_view, Colour, bool) { return ERR_GENERIC; }

}  // namespace pelmora::dd
