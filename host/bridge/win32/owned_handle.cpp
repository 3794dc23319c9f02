#include "bridge/owned_handle.h"

#include <windows.h>

namespace tamrel::host {

void OwnedHandle::Reset() {
    if (owned_) {
        ::CloseHandle(native_);
        owned_ = false;
    }
}

}  // namespace tamrel::host
