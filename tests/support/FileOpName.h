#pragma once

#include "platform/FileFaults.h"

// The step's name in test names: "Open", "Write", "Fsync" or "Rename".
inline const char* fileOpName (platform::FileOp op)
{
    if (op == platform::FileOp::open)
        return "Open";
    if (op == platform::FileOp::write)
        return "Write";
    if (op == platform::FileOp::fsync)
        return "Fsync";
    return "Rename";
}
