#include "platform/headless/HeadlessAudio.hpp"

#include <algorithm>

namespace tgp {

void HeadlessAudio::playStream(const std::string& path, int channel) {
    StreamState& s = streams[channel];
    s.path = path;
    s.playing = true;
    ++s.starts;
}

void HeadlessAudio::stopChannel(int channel) {
    if (auto it = streams.find(channel); it != streams.end()) {
        it->second.playing = false;
    }
}

void HeadlessAudio::setChannelVolume(int channel, float volume) {
    volumes_[channel] = std::clamp(volume, 0.0f, 1.0f);
}

float HeadlessAudio::channelVolume(int channel) const {
    const auto it = volumes_.find(channel);
    return it == volumes_.end() ? 1.0f : it->second;
}

} // namespace tgp
