#pragma once
// Wires the order channel into the core at start-up: the reader of the
// connection's order replies, the failure handlers of the error path and
// the session requests of AuthService.

namespace tiller {

class StompConnection;

// Installs everything below; connection may be nullptr (no reader then).
void installOrderChannel(StompConnection* connection);

// The failure handlers of the order packages (ErrorPopup).
void installOrderFailureHandlers();
// AuthService's login, PIN-validation and logout requests, in the registry.
void installAuthRequests();

}  // namespace tiller
