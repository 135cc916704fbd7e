-- VESK scripts in Neovim (0.7 or later): the "vesk" file type for *.vesk
-- files, and vesk-lsp started for (and shared by) every VESK buffer.
--
-- In init.lua:
--   dofile('/path/to/editors/nvim/vesk.lua').setup({
--     cmd = { '/path/to/vesk-lsp', '--stdio' },  -- default: vesk-lsp from PATH
--     syntax_file = '/path/to/vesk.syntax',      -- optional
--   })
local M = {}

function M.setup(options)
  options = options or {}
  local config = {
    name = 'vesk-lsp',
    cmd = options.cmd or { 'vesk-lsp', '--stdio' },
    root_dir = options.root_dir or vim.fn.getcwd(),
    init_options = options.syntax_file and { syntaxFile = options.syntax_file } or nil,
    on_init = options.on_init,
  }
  -- An autocommand rather than vim.filetype.add, which 0.7 reads only
  -- with filetype.lua switched on.
  vim.api.nvim_create_autocmd({ 'BufRead', 'BufNewFile' }, {
    pattern = '*.vesk',
    callback = function(event) vim.bo[event.buf].filetype = 'vesk' end,
  })
  local client_id
  vim.api.nvim_create_autocmd('FileType', {
    pattern = 'vesk',
    callback = function(event)
      if vim.lsp.start then -- 0.8 and later: finds or starts the client itself
        vim.lsp.start(config)
        return
      end
      if not client_id or vim.lsp.client_is_stopped(client_id) then
        client_id = vim.lsp.start_client(config)
      end
      if client_id then vim.lsp.buf_attach_client(event.buf, client_id) end
    end,
  })
end

return M
