#pragma once
// Pictures are decoded on the other cores while the screen that asked for them is still
// being built, and each becomes a texture when it is first drawn: the texture needs the
// renderer's thread, the decoding does not. Without threads (the browser) a picture is
// decoded where it is asked for.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;

namespace tgp {

// One file's pixels, decoded or on their way.
class PendingPixels {
  public:
    explicit PendingPixels(std::string file) : file_(std::move(file)) {}
    ~PendingPixels();
    PendingPixels(const PendingPixels&) = delete;
    PendingPixels& operator=(const PendingPixels&) = delete;

    // The pixels, once a worker has them; the caller frees them. Null when the file
    // could not be decoded or the decoder stopped before it came to it.
    SDL_Surface* take();
    // Why there were none, once taken.
    const std::string& error() const { return error_; }

  private:
    friend class PictureDecoder;
    void decodeNow();
    void finish(SDL_Surface* pixels, std::string error);

    std::string file_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    SDL_Surface* pixels_ = nullptr;
    std::string error_;
};

class PictureDecoder {
  public:
    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    std::shared_ptr<PendingPixels> decode(const std::string& file);
    // Ends the threads; what they had not come to is left for its file to be read again.
    void stop();

  private:
    // SDL's threads: SDL frees what each kept for itself (its error text) when it ends.
    static int work(void* decoder);

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<PendingPixels>> queue_;
    std::vector<SDL_Thread*> workers_;
    bool stopping_ = false;
};

} // namespace tgp
