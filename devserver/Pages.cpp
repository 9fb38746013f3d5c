#include "devserver/Pages.h"

namespace torvane::devserver::pages {
namespace {

// The body keeps a visible margin of its own, so a client that sets it to 0
// makes a difference one can see and check.
constexpr std::string_view Style = R"(
body { margin: 12px; font-family: "WenQuanYi Micro Hei", "Microsoft YaHei", sans-serif; font-size: 14px; color: #222; background: #fff; }
h1 { font-size: 18px; margin: 0 0 12px; color: #1a4f8b; }
table { border-collapse: collapse; margin-top: 10px; }
th, td { border: 1px solid #c8d3df; padding: 4px 10px; text-align: left; }
th { background: #eef3f8; }
p.note { color: #666; }
.locked { color: #c00; }
.normal { color: #080; }
)";

std::string page(std::string_view title, std::string_view body)
{
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += title;
    html += "</title>\n<style>";
    html += Style;
    html += "</style>\n</head>\n<body>\n";
    html += body;
    html += "</body>\n</html>\n";
    return html;
}

std::string stateText(AccountState state)
{
    return state == AccountState::Locked ? "<span class=\"locked\">锁定</span>" : "<span class=\"normal\">正常</span>";
}

} // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string PercentEncode(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

std::string KeywordPage(const Account& account)
{
    std::string body = "<h1>关键词管理</h1>\n<p>帐号：" + HtmlEscape(account.name) + "</p>\n";
    body += "<form method=\"get\" action=\"Userkwd.asp\">\n"
            "<input type=\"hidden\" name=\"act\" value=\"add\">\n"
            "<label>新关键词：<input type=\"text\" name=\"kw\" maxlength=\"50\"></label>\n"
            "<button type=\"submit\">添加</button>\n</form>\n";
    if (account.keywords.empty()) {
        body += "<p class=\"note\">还没有关键词，请先添加。</p>\n";
        return page("关键词管理", body);
    }
    body += "<table>\n<tr><th>序号</th><th>关键词</th><th>操作</th></tr>\n";
    int number = 1;
    for (const std::string& keyword : account.keywords) {
        body += "<tr><td>" + std::to_string(number++) + "</td><td>" + HtmlEscape(keyword)
            + "</td><td><a href=\"Userkwd.asp?act=del&amp;kw=" + PercentEncode(keyword) + "\">删除</a></td></tr>\n";
    }
    body += "</table>\n";
    return page("关键词管理", body);
}

std::string AccountPage(const Account& account)
{
    std::string body = "<h1>基本信息</h1>\n<table>\n";
    body += "<tr><th>帐号</th><td>" + HtmlEscape(account.name) + "</td></tr>\n";
    body += "<tr><th>电子邮件</th><td>" + HtmlEscape(account.email) + "</td></tr>\n";
    body += "<tr><th>QQ</th><td>" + HtmlEscape(account.qq) + "</td></tr>\n";
    body += "<tr><th>域名</th><td>" + HtmlEscape(account.domain) + "</td></tr>\n";
    body += "<tr><th>状态</th><td>" + stateText(account.state) + "</td></tr>\n";
    body += "<tr><th>关键词</th><td>" + std::to_string(account.keywords.size()) + " 个</td></tr>\n";
    body += "</table>\n";
    return page("基本信息", body);
}

std::string AboutPage()
{
    return page("关于我们",
                "<h1>关于我们</h1>\n"
                "<p>Torvane 是搜索引擎逆向搜索工具。本页由本地测试服务提供。</p>\n"
                "<h1>使用说明</h1>\n<ol>\n"
                "<li>在“关键词管理”中添加您的关键词。</li>\n"
                "<li>回到“工作中心”，点击“开 始”。</li>\n"
                "<li>需要停止时点击“暂 停”。</li>\n</ol>\n");
}

std::string PanelLoginFailedPage()
{
    return page("登录失败", "<h1>登录失败</h1>\n<p>帐号或密码错误，请重新登录。</p>\n");
}

std::string SearchPage(std::string_view words)
{
    return page("搜索", "<h1>搜索</h1>\n<p>" + HtmlEscape(words) + "</p>\n");
}

std::string SitePage()
{
    return page("Torvane 官方网站", "<h1>Torvane 官方网站</h1>\n<p>最新版本与使用帮助。</p>\n");
}

std::string NotFoundPage()
{
    return page("找不到页面", "<h1>找不到页面</h1>\n");
}

} // namespace torvane::devserver::pages
