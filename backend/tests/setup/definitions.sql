-- Every object the migrations make or change, one row each: its kind, its name and a digest
-- of its whole definition (functions with their rights, tables with their columns, rights
-- and row-level security, constraints, indexes, policies, triggers, buckets, the realtime
-- publication, default rights). Two databases whose rows agree hold the same definitions.
with objects(kind, name, definition) as (
  select 'function', p.oid::regprocedure::text, pg_get_functiondef(p.oid) || coalesce(p.proacl::text, '')
  from pg_proc p join pg_namespace n on n.oid = p.pronamespace
  where n.nspname in ('public', 'private') and p.prokind in ('f', 'p')
  union all
  select 'relation', c.oid::regclass::text,
         concat_ws(' ', c.relkind, c.relrowsecurity, c.relforcerowsecurity, c.relacl::text)
  from pg_class c join pg_namespace n on n.oid = c.relnamespace
  where n.nspname in ('public', 'private') and c.relkind in ('r', 'p', 'v', 'S')
  union all
  select 'column', c.oid::regclass::text || '.' || a.attname,
         concat_ws(' ', format_type(a.atttypid, a.atttypmod), a.attnotnull, a.attidentity, a.attgenerated,
                   pg_get_expr(d.adbin, d.adrelid), a.attacl::text)
  from pg_class c
  join pg_namespace n on n.oid = c.relnamespace
  join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
  left join pg_attrdef d on d.adrelid = c.oid and d.adnum = a.attnum
  where n.nspname in ('public', 'private') and c.relkind in ('r', 'p', 'v')
  union all
  select 'constraint', c.conrelid::regclass::text || ' ' || c.conname,
         concat_ws(' ', pg_get_constraintdef(c.oid), c.convalidated)
  from pg_constraint c join pg_namespace n on n.oid = c.connamespace
  where n.nspname in ('public', 'private')
  union all
  select 'index', i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid)
  from pg_index i join pg_class c on c.oid = i.indrelid join pg_namespace n on n.oid = c.relnamespace
  where n.nspname in ('public', 'private')
  union all
  select 'policy', p.schemaname || '.' || p.tablename || ' ' || p.policyname,
         concat_ws(' ', p.permissive, p.cmd, p.roles::text, p.qual, p.with_check)
  from pg_policies p
  where p.schemaname in ('public', 'private', 'storage')
  union all
  select 'trigger', t.tgrelid::regclass::text || ' ' || t.tgname, pg_get_triggerdef(t.oid)
  from pg_trigger t join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace
  where not t.tgisinternal and n.nspname in ('public', 'private', 'storage', 'auth')
  union all
  select 'bucket', b.id, concat_ws(' ', b.name, b.public, b.file_size_limit, b.allowed_mime_types::text)
  from storage.buckets b
  union all
  select 'publication', t.pubname || ' ' || t.schemaname || '.' || t.tablename, ''
  from pg_publication_tables t
  union all
  select 'default rights', concat_ws(' ', d.defaclrole::regrole::text, d.defaclnamespace::regnamespace::text,
                                     d.defaclobjtype), d.defaclacl::text
  from pg_default_acl d
  union all
  select 'schema', n.nspname, coalesce(n.nspacl::text, '')
  from pg_namespace n
  where n.nspname in ('public', 'private')
)
select kind || ' ' || name || ' ' || md5(coalesce(definition, '')) from objects order by kind, name;
