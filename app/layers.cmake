# The folders of the application module, lowest first, each with the folders
# right below it. A folder may include what lies below it, directly or
# further down, and never what lies above it; nothing includes shell.
# app/CMakeLists.txt adds the folders in this order, and the test layer_order
# (tests/layers) checks every #include of app/ against it.
set(zv_app_layers
  "platform:"
  "storage: platform"
  "core: storage"
  "account: core"
  "portal: account"
  "academics: portal"
  "ai: academics"
  "messaging: account"
  "admin: account"
  "shell: ai messaging admin"
)
