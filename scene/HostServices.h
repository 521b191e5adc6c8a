#pragma once
// What the program that builds the game scene lends it: services that stand in for the phone and
// settings chosen on the command line. Every pointer is non-owning and may be null (the scene then
// answers as the device would without that service); the program keeps each one alive for as long
// as the scene lives.

namespace host::adnet {
class MediationSdk;
}  // namespace host::adnet

namespace Quelvane {

// Services and settings handed to BuildGameScene.
struct HostServices {
    // The mediation SDK the MAX adapters talk to; null leaves them without an SDK (no ads ready).
    host::adnet::MediationSdk* mediation = nullptr;
};

}  // namespace Quelvane
