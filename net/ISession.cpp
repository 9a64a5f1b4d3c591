/*
 * Prints and records a connection's opening and closing; only `Disconnect` acts on the socket
 * itself.
 */
#include "net/ISession.hpp"

#include <iostream>

ISession::~ISession() = default;

void ISession::OnConnected()
{
    std::cout << connectMessage << std::endl;
    connected = true;
}

void ISession::Disconnect()
{
    disconnect();
    std::cout << disconnectMessage << std::endl;
    connected = false;
}
