// The memory of a function list: its elements and their arc arrays are cut
// from a few large blocks instead of being allocated one by one, so an
// element's neighbours lie next to it in memory and a list of a hundred
// thousand functions is given back in a few frees.
#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of memory from which pieces are cut in order; they are all given
// back together when the arena is deleted. Elements count their arena's users
// (see function_list.cpp), so a list built in one arena, or a list whose
// elements were made apart, is released the same way.
class ListArena {
 public:
  ListArena() = default;
  // An arena whose blocks grow up to `largest_block` bytes (at least the
  // default): a reader that knows how much it will cut sizes its blocks so,
  // and takes its memory from the system in a few large pieces.
  explicit ListArena(std::size_t largest_block);
  ~ListArena();
  ListArena(const ListArena&) = delete;
  ListArena& operator=(const ListArena&) = delete;

  // `bytes` of uninitialised memory aligned for any object, valid until the
  // arena is deleted. Throws std::bad_alloc when no block can be had.
  void* Allocate(std::size_t bytes);

  // Takes over the blocks of `other`, which is left empty: what was cut
  // from them stays where it is and is given back with this arena.
  void TakeBlocks(ListArena& other);

  std::int64_t users = 0;  // elements that live in the arena

 private:
  struct Block;
  Block* blocks_ = nullptr;        // the newest first
  char* free_ = nullptr;           // the unused rest of the newest block
  std::size_t free_size_ = 0;      // its bytes
  std::size_t next_block_ = 4096;  // size of the next block, doubling up to a limit
  std::size_t largest_block_ = std::size_t{1} << 20;  // that limit
};

// An array of an element in its list's arena: indexing, data(), size() and
// empty() as with a vector; only function_list.cpp changes it. Its memory
// holds the first `capacity` entries. An arc array's room (its size) may
// reach past them: entries there read as zero, as every entry of the room
// past the count does, so the room costs no memory. Iterating walks the
// entries held, at most size() of them.
template <typename T>
struct ArcArray {
  T* items = nullptr;          // the entries held
  std::uint32_t length = 0;    // entries in use (for the arc arrays: their room)
  std::uint32_t capacity = 0;  // entries the memory at `items` holds

  static constexpr T kZero{};  // what an entry of the room past the memory reads

  const T& operator[](std::size_t i) const { return i < capacity ? items[i] : kZero; }
  T* data() { return items; }
  const T* data() const { return items; }
  std::size_t size() const { return length; }
  bool empty() const { return length == 0; }
  const T* begin() const { return items; }
  const T* end() const { return items + (length < capacity ? length : capacity); }
};
