// Camera URL parsing: host and port texts, and the three failures.

#include "plugin/camera_url.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace nx::vms_server_plugins::analytics::sample
{
namespace
{

TEST(CameraUrlTest, HostAndPortComeFromTheAuthority)
{
    const struct
    {
        const char* url;
        const char* host;
        int32_t port;
    } kCases[] = {
        {"http://192.168.0.10/onvif/device_service", "192.168.0.10", 80},
        {"http://192.168.0.10:8000/onvif", "192.168.0.10", 8000},
        {"rtsp://cam.local:554", "cam.local", 554},
        {"http://10.0.0.1:70000/", "10.0.0.1", 70000},  //< Passed on unchecked.
        {"http://10.0.0.1: +81x/", "10.0.0.1", 81},     //< Read as stoi reads it.
        {"http://[fe80::1]:8080/", "[fe80::1]", 8080},  //< Split at the last colon.
        {"a://", "", 80},
        {"http://user@host:-5/", "host", -5},
        // The user information is no part of the host, whatever the password holds.
        {"http://admin:hunter2@10.0.0.1:8000/", "10.0.0.1", 8000},
        {"http://admin:8000@10.0.0.1/", "10.0.0.1", 80},
        {"http://admin:p@ss/w:rd@10.0.0.1:81/onvif?q=@", "10.0.0.1", 81},
    };
    for (const auto& c : kCases)
    {
        const CameraAddress address = parseCameraUrl(c.url);
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
    }
}

TEST(CameraUrlTest, MalformedUrlsThrowWithTheirMessages)
{
    const auto messageOf = [](const char* url) -> std::string
    {
        try
        {
            parseCameraUrl(url);
        }
        catch (const std::invalid_argument& e)
        {
            return std::string("invalid_argument: ") + e.what();
        }
        catch (const std::out_of_range& e)
        {
            return std::string("out_of_range: ") + e.what();
        }
        return "no error";
    };
    EXPECT_EQ(messageOf("192.168.0.10"), "invalid_argument: Invalid URL format");
    EXPECT_EQ(messageOf(":/"), "invalid_argument: Invalid URL format");
    EXPECT_EQ(messageOf("http:/10.0.0.1/"), "invalid_argument: Invalid URL format");
    EXPECT_EQ(messageOf("http://10.0.0.1:/"), "invalid_argument: Invalid port number");
    EXPECT_EQ(messageOf("http://10.0.0.1:http/"), "invalid_argument: Invalid port number");
    EXPECT_EQ(messageOf("http://10.0.0.1:2147483648/"), "out_of_range: stoi argument out of range");
    EXPECT_EQ(messageOf("http://10.0.0.1:-2147483648/"), "no error");
}

}  // namespace
}  // namespace nx::vms_server_plugins::analytics::sample
