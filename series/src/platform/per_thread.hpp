// One object of T per thread, made on the thread's first call and destroyed when it ends.
// With mingw-w64 a thread_local object's destructor can run after GCC's emulated TLS has freed
// the object's storage (a crash at the end of every worker thread, now and then). There the
// object lives on the heap behind a POSIX thread key instead, whose destructor needs nothing
// else of the thread. Elsewhere it is a plain thread_local.
#pragma once

#ifdef _WIN32
#include <pthread.h>
#endif

namespace series {

template <typename T>
T& perThread() {
#ifdef _WIN32
  static const pthread_key_t key = [] {
    pthread_key_t created;
    pthread_key_create(&created, [](void* object) { delete static_cast<T*>(object); });
    return created;
  }();
  auto* object = static_cast<T*>(pthread_getspecific(key));
  if (object == nullptr) {
    object = new T();
    pthread_setspecific(key, object);
  }
  return *object;
#else
  thread_local T object;
  return object;
#endif
}

}  // namespace series
