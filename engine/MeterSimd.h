#pragma once

// The meters' kernels include the vector helpers through here. <immintrin.h> comes first: it
// declares the processor's fused multiply-add builtins, which simd::mulAdd names inside a
// template and so needs declared before its definition.
#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif
#include "engine/SimdDispatch.h"
