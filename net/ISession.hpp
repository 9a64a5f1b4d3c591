#ifndef GREATGULP_ISESSION_HPP
#define GREATGULP_ISESSION_HPP

#include <SFML/Network/TcpSocket.hpp>

#include <string>

/// A TCP connection that remembers whether it is open and says so when it opens or closes.
class ISession : public sf::TcpSocket
{
public:
    ISession() = default;
    ~ISession() override;

    /// Marks the session connected and prints the connect message.
    virtual void OnConnected();

    /// Closes the socket, prints the disconnect message and marks the session not connected.
    virtual void Disconnect();

    virtual void LogRead() = 0;
    virtual void LogWrite() = 0;

    bool IsConnected() const { return connected; }

protected:
    bool connected = false;
    std::string connectMessage;
    std::string disconnectMessage;
};

#endif
