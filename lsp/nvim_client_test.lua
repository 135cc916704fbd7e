-- Drives vesk-lsp through Neovim's own LSP client: diagnostics of a broken
-- script reach vim.diagnostic, and formatting through the client lays a
-- script out. Run by nvim_client_test.sh; ends Neovim with status 0 when
-- every check holds, 1 otherwise (the reason on standard error).
local server = os.getenv('VESK_LSP')
local syntax = os.getenv('VESK_SYNTAX')
local folder = os.getenv('TEST_FOLDER')

local function finish(status, text)
  if text then io.stderr:write(text .. '\n') end
  vim.cmd('cquit ' .. status)
end

local function check(condition, text)
  if not condition then finish(1, 'FAILED: ' .. text) end
end

local function write_file(path, lines)
  local file = assert(io.open(path, 'w'))
  file:write(table.concat(lines, '\n') .. '\n')
  file:close()
end

-- Opens `path` in a buffer of its own and attaches a fresh client to it.
local function open_with_client(path)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buffer = vim.api.nvim_get_current_buf()
  local ready = false
  local client = vim.lsp.start_client({
    name = 'vesk-lsp',
    cmd = { server, '--stdio' },
    root_dir = folder,
    init_options = { syntaxFile = syntax },
    on_init = function() ready = true end,
  })
  check(client ~= nil, 'the client did not start')
  vim.lsp.buf_attach_client(buffer, client)
  check(vim.wait(20000, function() return ready end, 20), 'the server did not answer initialize')
  return buffer, client
end

local ok, err = pcall(function()
  -- A broken script: the second line's argument is a string, not a number.
  local broken = folder .. '/broken.vesk'
  write_file(broken, { 'outs "fine"', 'setv va00 gnam', 'outv 1' })
  local buffer, client = open_with_client(broken)
  check(vim.wait(20000, function() return #vim.diagnostic.get(buffer) > 0 end, 20),
        'no diagnostics arrived')
  local diagnostics = vim.diagnostic.get(buffer)
  check(#diagnostics == 1, 'expected one diagnostic, got ' .. #diagnostics)
  check(diagnostics[1].lnum == 1, 'diagnostic on line ' .. diagnostics[1].lnum .. ', expected 1')
  check(diagnostics[1].message == "Decimal r-value expected, got 'gnam'",
        'diagnostic message: ' .. diagnostics[1].message)
  vim.lsp.stop_client(client)

  -- A clean script laid out badly: formatting lays it out.
  local messy = folder .. '/messy.vesk'
  write_file(messy, { 'scrp 1 2 3 4', '   doif va00 eq 1', 'outs   "a  b"', ' endi', 'endm' })
  buffer, client = open_with_client(messy)
  if vim.lsp.buf.format then
    vim.lsp.buf.format({ async = false, timeout_ms = 20000 })
  else
    vim.lsp.buf.formatting_sync(nil, 20000)
  end
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  local expected = { 'scrp 1 2 3 4', '\tdoif va00 eq 1', '\t\touts "a  b"', '\tendi', 'endm' }
  check(vim.deep_equal(lines, expected), 'formatted text: ' .. vim.inspect(lines))
  vim.lsp.stop_client(client)
end)
if not ok then finish(1, 'FAILED: ' .. tostring(err)) end
finish(0)
