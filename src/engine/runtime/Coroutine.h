#pragma once
// The standard coroutine names (std::coroutine_handle, std::suspend_always, ...) on every toolchain.
//
// The web toolchain's libc++ (version 13) has them only in <experimental/coroutine>, in
// std::experimental; its compiler looks them up there too. Bringing them into std lets routines be
// written once against the C++20 names. Everything else includes this header, not <coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#error "no coroutine support in this standard library"
#endif
