// Builds without PortAudio (the Windows cross build among them) have no live capture.
#include "platform/capture_audio.h"

namespace plat {

std::unique_ptr<CaptureAudio> CaptureEnDirect(const std::string&, int) { return nullptr; }

}  // namespace plat
