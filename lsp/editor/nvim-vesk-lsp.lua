-- vesk-lsp for VESK scripts (*.vesk) in Neovim 0.7 or later.
--
-- Copy this file to ~/.config/nvim/plugin/ (Neovim runs it at start-up), or
-- `dofile` it from init.lua. Set the server's path below, or give
--   vim.g.vesk_lsp_command = { '/path/to/build/bin/vesk-lsp', '--stdio' }
--   vim.g.vesk_syntax_file = '/path/to/vesk.syntax'  -- optional
-- before it runs. Without a syntax file the server uses the attached game's.
local command = vim.g.vesk_lsp_command or { '/path/to/build/bin/vesk-lsp', '--stdio' }
local syntax_file = vim.g.vesk_syntax_file

-- The file type by extension; an autocommand, since vim.filetype.add takes
-- effect only from Neovim 0.8 on.
vim.api.nvim_create_autocmd({ 'BufRead', 'BufNewFile' }, { pattern = '*.vesk', command = 'setfiletype vesk' })

-- One server for every VESK buffer; started again when it has stopped.
local client_id = nil
vim.api.nvim_create_autocmd('FileType', {
  pattern = 'vesk',
  callback = function(event)
    local client = client_id and vim.lsp.get_client_by_id(client_id)
    if not client or client.is_stopped() then
      client_id = vim.lsp.start_client({
        name = 'vesk-lsp',
        cmd = command,
        root_dir = vim.fn.getcwd(),
        init_options = syntax_file and { syntaxFile = syntax_file } or nil,
      })
    end
    if client_id then vim.lsp.buf_attach_client(event.buf, client_id) end
  end,
})
