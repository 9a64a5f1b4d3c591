#ifndef SCORESERVER_SANITIZERBUILD_HPP
#define SCORESERVER_SANITIZERBUILD_HPP

// Whether the AddressSanitizer runtime is linked in (its interface may be called).
#if defined(__SANITIZE_ADDRESS__)
#define GREATGULP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GREATGULP_ADDRESS_SANITIZER 1
#endif
#endif

namespace scoreserver
{
namespace verifiersandbox
{

/// Whether this is a test build under the sanitizers (GREATGULP_SANITIZE or GREATGULP_FUZZ),
/// whose runtimes need a little more of the sandbox than the rules do. Such a build is never
/// shipped.
#ifdef GREATGULP_SANITIZER_BUILD
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

} // namespace verifiersandbox
} // namespace scoreserver

#endif // SCORESERVER_SANITIZERBUILD_HPP
