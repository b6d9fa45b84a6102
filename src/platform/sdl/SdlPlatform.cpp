#include "platform/sdl/SdlPlatform.hpp"

namespace tgp {

SdlPlatform::SdlPlatform(const SdlOptions& options)
    : SdlFolders(options), SdlClock(options), SdlWindow(options, packageDir()),
      SdlSystem(options, *this, *this), SdlText(packageDir() + "/fonts"),
      SdlCanvas(options, *this, *this, *this, *this), SdlAudio(static_cast<SdlFolders&>(*this)),
      SdlInput(*this, *this, *this, *this, *this) {}

} // namespace tgp
