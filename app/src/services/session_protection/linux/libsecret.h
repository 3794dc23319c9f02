#pragma once

// libsecret, for the code of this project: its headers are C (old-style casts in their macros)
// and name a struct member "signals", which Qt defines as a keyword.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#pragma GCC diagnostic pop
