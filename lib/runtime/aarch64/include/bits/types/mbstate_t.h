// std::char_traits names this type; nothing uses it.
#pragma once

struct mbstate_t {};
