# Run as: cmake -DSOURCE_DIR=<repo> -P site_host_test.cmake
# Feeds the site scheme and host checks the values users give, good and bad, and then configures
# the real project with bad values to see that configuring stops with the reason on one line.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/SiteHost.cmake)

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# value | host name | port   — values that must be accepted
set(good
  "quotes.example|quotes.example|80"
  "quotes.example:8080|quotes.example|8080"
  "QUOTES.Example:80|QUOTES.Example|80"
  "localhost|localhost|80"
  "127.0.0.1|127.0.0.1|80"
  "127.0.0.1:48081|127.0.0.1|48081"
  "10.0.0.255:65535|10.0.0.255|65535"
  "a-b.c1.example:1|a-b.c1.example|1"
  "1.2.3.a|1.2.3.a|80"
  "xn--80ak6aa92e.example|xn--80ak6aa92e.example|80")
foreach(case IN LISTS good)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  list(GET fields 1 want_name)
  list(GET fields 2 want_port)
  quotvane_parse_site_host("${value}" 80 name port error)
  if(error OR NOT name STREQUAL want_name OR NOT port STREQUAL want_port)
    fail("\"${value}\": got \"${name}\" port ${port}, error \"${error}\"")
  endif()
endforeach()

# value | the reason given   — values that must be refused
string(REPEAT "a" 64 long_label)
string(REPEAT "abcdefghi." 26 long_name)
set(bad
  "|is empty"
  "http://quotes.example|has a scheme: give the host alone, without \"http://\""
  "https://quotes.example:443|has a scheme"
  "quotes.example/index|has a path"
  "quotes.example?x|has a path"
  "quotes example|has a blank"
  "quotes.example |has a blank"
  "quotes_example|\"_\" is not allowed in a host name"
  "цитаты.example|\"цитаты\" is not allowed in a host name"
  "quotes@example|\"@\" is not allowed in a host name"
  "quotes.example:|the port is empty"
  "quotes.example:http|the port \"http\" is not a number"
  "quotes.example:-1|the port \"-1\" is not a number"
  "quotes.example:0|the port 0 is outside 1-65535"
  "quotes.example:65536|the port 65536 is outside 1-65535"
  "quotes.example:123456|the port 123456 is outside 1-65535"
  "quotes.example:080|leading zero"
  "a:1:2|more than one \":\""
  ":8080|the host name is empty"
  ".quotes.example|empty label"
  "quotes..example|empty label"
  "quotes.example.|empty label"
  "-quotes.example|begins or ends with a hyphen"
  "quotes-.example|begins or ends with a hyphen"
  "${long_label}.example|longer than 63 characters"
  "${long_name}example|longer than 253 characters"
  "256.1.1.1|\"256\" is not a number from 0 to 255"
  "127.0.0.01|\"01\" is not a number from 0 to 255"
  "127.1|an IPv4 address has four numbers"
  "2130706433|an IPv4 address has four numbers"
  "quotes.123|must not be all digits")
foreach(case IN LISTS bad)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  list(GET fields 1 reason)
  quotvane_parse_site_host("${value}" 80 name port error)
  string(FIND "${error}" "${reason}" at)
  if(at EQUAL -1)
    fail("\"${value}\": expected a reason with \"${reason}\", got \"${error}\"")
  endif()
endforeach()

# IPv6 addresses in square brackets, tried one by one (brackets group items of a CMake list):
# accepted ones give the address without brackets and the port.
foreach(case "[::1]:8080|::1|8080" "[2001:db8::1]|2001:db8::1|80"
             "[2001:DB8:0:0:0:0:0:1]:443|2001:DB8:0:0:0:0:0:1|443" "[::ffff:192.0.2.1]|::ffff:192.0.2.1|80"
             "[::]|::|80")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  list(GET fields 1 want_name)
  list(GET fields 2 want_port)
  quotvane_parse_site_host("${value}" 80 name port error)
  if(error OR NOT name STREQUAL want_name OR NOT port STREQUAL want_port)
    fail("\"${value}\": got \"${name}\" port ${port}, error \"${error}\"")
  endif()
endforeach()
foreach(case "[]|the IPv6 address is empty" "[::1]x|only \":port\" may follow"
             "[::1]:|the port is empty" "[::1]:99999|outside 1-65535"
             "[fe80::1%eth0]|is not an IPv6 address" "[1::2::3]|is not an IPv6 address"
             "[12345::]|is not an IPv6 address" "[1:2:3:4:5:6:7]|is not an IPv6 address"
             "[::ffff:256.0.0.1]|is not an IPv6 address" "[quotes.example]|is not an IPv6 address"
             "::1|an IPv6 address goes in square brackets")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  list(GET fields 1 reason)
  quotvane_parse_site_host("${value}" 80 name port error)
  string(FIND "${error}" "${reason}" at)
  if(at EQUAL -1)
    fail("\"${value}\": expected a reason with \"${reason}\", got \"${error}\"")
  endif()
endforeach()

# The default port is the caller's, for a scheme whose port is not 80.
quotvane_parse_site_host("quotes.example" 443 name port error)
if(NOT port EQUAL 443)
  fail("the default port was not taken: ${port}")
endif()

# The scheme: exactly http or https, each with its own port.
foreach(case "http|80" "https|443")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  list(GET fields 1 want_port)
  quotvane_parse_site_scheme("${value}" port error)
  if(error OR NOT port STREQUAL want_port)
    fail("scheme \"${value}\": got port \"${port}\", error \"${error}\"")
  endif()
endforeach()
foreach(value "" "HTTPS" "Http" "ftp" "https://" " https" "http s")
  quotvane_parse_site_scheme("${value}" port error)
  if(NOT error STREQUAL "\"${value}\" is neither http nor https")
    fail("scheme \"${value}\": got \"${error}\"")
  endif()
endforeach()

# The whole check: the scheme gives the default port and the base address begins with it.
set(QUOTVANE_DEMO_PORT 48081)
foreach(case "https|quotes.example|443|https://quotes.example"
             "https|quotes.example:8443|8443|https://quotes.example:8443"
             "http|quotes.example|80|http://quotes.example"
             "https|127.0.0.1:48081|48081|https://127.0.0.1:48081"
             "https|[2001:db8::1]:8443|8443|https://[2001:db8::1]:8443")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 QUOTVANE_SITE_SCHEME)
  list(GET fields 1 QUOTVANE_SITE_HOST)
  list(GET fields 2 want_port)
  list(GET fields 3 want_base)
  quotvane_check_site()
  if(NOT QUOTVANE_SITE_PORT STREQUAL want_port OR NOT QUOTVANE_SITE_BASE_ADDRESS STREQUAL want_base)
    fail("${case}: port ${QUOTVANE_SITE_PORT}, base address ${QUOTVANE_SITE_BASE_ADDRESS}")
  endif()
endforeach()

# The sample site is recognised only at its own port on loopback, whatever the scheme.
set(QUOTVANE_SITE_SCHEME http)
foreach(case "127.0.0.1:48081|48081|ON" "localhost:48081|48081|ON" "[::1]:48081|48081|ON"
             "[::2]:48081|48081|OFF" "127.0.0.1:48081|5000|OFF"
             "127.0.0.1|48081|OFF" "quotes.example:48081|48081|OFF")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 QUOTVANE_SITE_HOST)
  list(GET fields 1 QUOTVANE_DEMO_PORT)
  list(GET fields 2 want)
  quotvane_check_site()
  if(NOT QUOTVANE_SITE_IS_DEMO STREQUAL want)
    fail("${QUOTVANE_SITE_HOST} with the sample site on ${QUOTVANE_DEMO_PORT}: ${QUOTVANE_SITE_IS_DEMO}")
  endif()
endforeach()

# A real configure with bad values stops at once, saying why in one line.
set(tree ${CMAKE_CURRENT_BINARY_DIR}/site_host_configure)
string(REPEAT "a" 60 long)
foreach(case "QUOTVANE_SITE_HOST=http://${long}.example|QUOTVANE_SITE_HOST \"http://${long}.example\" has a scheme"
             "QUOTVANE_DEMO_PORT=70000|QUOTVANE_DEMO_PORT: the port 70000 is outside 1-65535"
             "QUOTVANE_SITE_SCHEME=ftp|QUOTVANE_SITE_SCHEME \"ftp\" is neither http nor https")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 definition)
  list(GET fields 1 reason)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${tree} -D${definition}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    fail("configuring with ${definition} succeeded")
  elseif(NOT err MATCHES "\n +${reason}[^\n]*\nCall Stack")
    fail("configuring with ${definition} did not say \"${reason}\" on one line:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})

if(failures)
  message(FATAL_ERROR "${failures} site scheme or host case(s) failed")
endif()
message(STATUS "every site scheme and host case passed")
