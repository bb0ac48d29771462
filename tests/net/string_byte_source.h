// A byte source over a string, for driving the response reader without sockets.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "net/byte_source.h"
#include "net/errors.h"

namespace nettest {

class TStringByteSource final : public net::TByteSource {
 public:
  // How the source behaves once every byte has been handed out.
  enum class TAtEnd { Close, Stall };

  // Hands out `bytes` in pieces of at most `pieceSizes[i]` for the i-th call (the last size
  // repeats; 0 stands for "as much as asked"), then closes or stalls (EReadTimeout).
  explicit TStringByteSource(std::string bytes, TAtEnd atEnd = TAtEnd::Close,
                             std::vector<std::size_t> pieceSizes = {0})
      : bytes_(std::move(bytes)), atEnd_(atEnd), pieceSizes_(std::move(pieceSizes)) {}

  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override {
    timeouts_.push_back(timeout);
    if (offset_ == bytes_.size()) {
      if (atEnd_ == TAtEnd::Stall) {
        throw net::EReadTimeout();
      }
      return 0;
    }
    const std::size_t piece = pieceSizes_[std::min(calls_++, pieceSizes_.size() - 1)];
    std::size_t count = std::min(size, bytes_.size() - offset_);
    if (piece > 0) {
      count = std::min(count, piece);
    }
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
  }

  // The time-out of every Receive call so far, in order.
  const std::vector<std::chrono::milliseconds>& Timeouts() const { return timeouts_; }

 private:
  std::string bytes_;
  TAtEnd atEnd_;
  std::vector<std::size_t> pieceSizes_;
  std::size_t offset_ = 0;
  std::size_t calls_ = 0;
  std::vector<std::chrono::milliseconds> timeouts_;
};

}  // namespace nettest
