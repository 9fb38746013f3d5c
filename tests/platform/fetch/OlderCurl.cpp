// A stand-in for a libcurl older than 7.85: it knows no CURLOPT_PROTOCOLS_STR
// and no CURLOPT_REDIR_PROTOCOLS_STR, and accepts every other option. Built
// as libcurl.so.4, so that the fetch, which opens "libcurl.so.4" at run time,
// finds this one already loaded in the test. It counts the transfers it is
// asked to make, and makes none.
#include <curl/curl.h>

#include <cstdarg>

namespace {
int s_performs = 0;
char s_handle;
} // namespace

extern "C" {

CURLcode curl_global_init(long)
{
    return CURLE_OK;
}

CURL* curl_easy_init()
{
    return &s_handle;
}

CURLcode curl_easy_setopt(CURL*, CURLoption option, ...)
{
    if (option == CURLOPT_PROTOCOLS_STR || option == CURLOPT_REDIR_PROTOCOLS_STR)
        return CURLE_UNKNOWN_OPTION;
    return CURLE_OK;
}

CURLcode curl_easy_perform(CURL*)
{
    ++s_performs;
    return CURLE_COULDNT_CONNECT;
}

void curl_easy_cleanup(CURL*)
{
}

const char* curl_easy_strerror(CURLcode code)
{
    return code == CURLE_UNKNOWN_OPTION ? "An unknown option was passed in to libcurl" : "error";
}

// For the test: how many transfers were asked for.
int older_curl_performs()
{
    return s_performs;
}

} // extern "C"
