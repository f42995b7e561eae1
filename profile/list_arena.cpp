#include "list_arena.h"

#include <algorithm>
#include <new>

struct ListArena::Block {
  Block* next;
};

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kHeader = (sizeof(void*) + kAlign - 1) / kAlign * kAlign;
constexpr std::size_t kLargestBlock = 1 << 20;  // unless the arena is told more

std::size_t RoundUp(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

}  // namespace

ListArena::ListArena(std::size_t largest_block)
    : largest_block_(std::max(largest_block, kLargestBlock)) {}

ListArena::~ListArena() {
  while (blocks_) {
    Block* next = blocks_->next;
    ::operator delete(blocks_);
    blocks_ = next;
  }
}

void* ListArena::Allocate(std::size_t bytes) {
  bytes = RoundUp(std::max<std::size_t>(bytes, 1));
  if (bytes > free_size_) {
    // A piece of more than a quarter of a block gets a block of its own, so
    // the rest of the current block is not wasted on it.
    const bool own_block = bytes > next_block_ / 4;
    const std::size_t size = own_block ? bytes : next_block_;
    if (bytes > static_cast<std::size_t>(-1) - kHeader) throw std::bad_alloc();
    char* memory = static_cast<char*>(::operator new(kHeader + size));
    Block* block = new (memory) Block{nullptr};
    if (own_block && blocks_) {
      // Behind the newest block, which keeps its free rest.
      block->next = blocks_->next;
      blocks_->next = block;
      return memory + kHeader;
    }
    block->next = blocks_;
    blocks_ = block;
    free_ = memory + kHeader;
    free_size_ = size;
    if (!own_block) next_block_ = std::min(next_block_ * 2, largest_block_);
  }
  void* piece = free_;
  free_ += bytes;
  free_size_ -= bytes;
  return piece;
}

void ListArena::TakeBlocks(ListArena& other) {
  if (!other.blocks_) return;
  Block* last = other.blocks_;
  while (last->next) last = last->next;
  if (blocks_) {
    // Behind the newest block, which keeps its free rest.
    last->next = blocks_->next;
    blocks_->next = other.blocks_;
  } else {
    blocks_ = other.blocks_;
    free_ = other.free_;
    free_size_ = other.free_size_;
  }
  other.blocks_ = nullptr;
  other.free_ = nullptr;
  other.free_size_ = 0;
}
