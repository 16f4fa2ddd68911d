-- Neovim set up for the screenshot of docs/editors.md: the server attached to
-- the selection file, then, once its diagnostics are in, the hover of the
-- CJK entry section open. VEL_CHECKER: the program; the file is Neovim's argument.
vim.o.fileencodings = 'ucs-bom,utf-8,cp936'
vim.o.number = true
vim.o.signcolumn = 'yes'
vim.o.shortmess = vim.o.shortmess .. 'F'
vim.api.nvim_create_autocmd('BufReadPost', {
  callback = function(args)
    local client = vim.lsp.start_client({
      name = 'vel_checker', cmd = { os.getenv('VEL_CHECKER'), '--lsp' },
      root_dir = vim.fn.fnamemodify(args.file, ':p:h:h'),
    })
    vim.lsp.buf_attach_client(args.buf, client)
    local function shown()
      if #vim.diagnostic.get(args.buf) == 0 then
        vim.defer_fn(shown, 100)
        return
      end
      vim.api.nvim_win_set_cursor(0, { 9, 20 })
      vim.lsp.buf.hover()
    end
    vim.defer_fn(shown, 100)
  end,
})
