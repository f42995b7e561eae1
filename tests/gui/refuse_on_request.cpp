// Linked into calltree_refusing.exe, calltree.exe as it is but for this: a
// test can make one allocation fail. It posts the registered message
// "calltree-test-refuse-next-allocation" to the browser; a message hook of
// the main thread sees it leave the queue, and the next operator new of the
// program throws std::bad_alloc. Messages posted after it are handled after
// it, so the allocation that fails is the first of what the test posts next.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

bool refuse_next = false;

UINT ArmingMessage() {
  static const UINT message = RegisterWindowMessageW(L"calltree-test-refuse-next-allocation");
  return message;
}

LRESULT CALLBACK SeeMessage(int code, WPARAM removed, LPARAM lparam) {
  auto* message = reinterpret_cast<MSG*>(lparam);
  if (code == HC_ACTION && removed == PM_REMOVE && message->message == ArmingMessage()) {
    refuse_next = true;
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, removed, lparam);
}

// Before WinMain, on the thread that runs the dialogs.
const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, SeeMessage, nullptr, GetCurrentThreadId());

void* Allocate(std::size_t size) {
  if (refuse_next) {
    refuse_next = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
