// Sends everything through a new latency-tested group.
function main(config) {
  config["proxy-groups"].unshift({
    name: "Fastest",
    type: "url-test",
    proxies: config.proxies.map(function (proxy) { return proxy.name; }),
    url: "https://www.gstatic.com/generate_204",
    interval: 300
  });
  config.rules = config.rules.map(function (rule) { return rule.replace(/,Proxy$/, ",Fastest"); });
  config["x-note"] = "rewritten\nby script";
  return config;
}
